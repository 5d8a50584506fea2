#pragma once
// The canonical form in which Arabic and Persian texts are searched for banned words: vowel
// marks, the elongation character and zero-width joiners dropped, letter variants unified.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Client {

class TextNormalizer {
 public:
  static bool IsArabicScript(char16_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
  }
  // Any Arabic-script character or zero-width space, non-joiner or joiner; false when empty.
  static bool ContainsArabicOrPersian(std::u16string_view s);
  static bool IsIgnorableForMatching(char16_t ch) {
    return ch == 0x0640 || (ch >= 0x064B && ch <= 0x0653) || ch == 0x0670 || (ch >= 0x200B && ch <= 0x200D);
  }
  static char16_t NormalizeChar(char16_t ch);
  // The lower-case form of `ch` folded; false when it is dropped for matching.
  static bool TryNormalizeCharForMatching(char16_t ch, char16_t& normalized);
  // Form KC, then every kept character folded.
  static std::u16string NormalizeToCanonical(std::u16string_view s);
  // Per character without form KC, so that the position in `s` of every kept character can be
  // appended to `indexMap` (when given).
  static std::u16string NormalizeToCanonicalWithIndexMap(std::u16string_view s, std::vector<std::int32_t>* indexMap);
  // The same into caller-owned buffers (cleared first).
  static void NormalizeWithIndexMapInto(std::u16string_view s, std::u16string& out, std::vector<std::int32_t>& indexMap);
};

}  // namespace Client
