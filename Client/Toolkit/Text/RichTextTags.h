#pragma once
// The rich-text tags of the localised label: every match of "<[^>]+>", and the repair of tags in
// lines that were reversed for right-to-left drawing.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Client {

struct TagSpan {
  std::size_t pos, len;
};

// The matches of "<[^>]+>" from left to right (into `out`, cleared first).
void FindTags(std::u16string_view s, std::vector<TagSpan>& out);

// Rebuilds the tags of a text whose right-to-left lines were reversed so that they nest again
// in drawing order (see LanguageText::FixRichTextTag).
std::u16string FixRichTextTag(std::u16string_view str);

// Deeper nesting is not rebuilt: each block repeats its open tags, so unbounded depth would
// make the output grow with the square of the input.
inline constexpr std::size_t kMaxTagDepth = 32;

}  // namespace Client
