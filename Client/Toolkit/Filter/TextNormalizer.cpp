/*
 * Folds words and texts to one comparable form. Banned words go through NormalizeToCanonical,
 * which applies form KC first; texts to be masked go through NormalizeWithIndexMapInto, which
 * leaves that out and records where each kept unit came from. Both rely on
 * TryNormalizeCharForMatching to drop or fold a unit.
 */
#include "Client/Toolkit/Filter/TextNormalizer.h"

#include "Client/Toolkit/Text/UnicodeText.h"

namespace Client {

// Zero-width characters count even in plain Latin text, because the folded search is the one that
// drops them.
bool TextNormalizer::ContainsArabicOrPersian(std::u16string_view s) {
  for (const char16_t c : s)
    if (IsArabicScript(c) || (c >= 0x200B && c <= 0x200D)) return true;
  return false;
}

char16_t TextNormalizer::NormalizeChar(char16_t ch) {
  switch (ch) {
    case 0x0622: case 0x0623: case 0x0625: case 0x0671: return 0x0627;  // alef variants
    case 0x0626: case 0x064A: return 0x06CC;                              // Farsi yeh
    case 0x0629: case 0x06C0: return 0x0647;                              // heh
    // TryNormalizeCharForMatching drops this one first, so '-' results only from a direct call.
    case 0x0640: return u'-';
    case 0x0643: return 0x06A9;                                           // keheh
    default: return ch;
  }
}

bool TextNormalizer::TryNormalizeCharForMatching(char16_t ch, char16_t& normalized) {
  const char16_t lower = text::ToLower(ch);
  // `normalized` is left untouched here, so callers must test the result first.
  if (IsIgnorableForMatching(lower)) return false;
  normalized = NormalizeChar(lower);
  return true;
}

std::u16string TextNormalizer::NormalizeToCanonical(std::u16string_view s) {
  if (s.empty()) return std::u16string(s);
  // Form KC can change the length, one ligature becoming two letters, so positions in `s` are lost
  // here.
  const std::u16string kc = text::NormalizeKC(s);
  std::u16string out;
  out.reserve(kc.size());
  char16_t n;
  for (const char16_t c : kc)
    if (TryNormalizeCharForMatching(c, n)) out.push_back(n);
  return out;
}

void TextNormalizer::NormalizeWithIndexMapInto(std::u16string_view s, std::u16string& out,
                                               std::vector<std::int32_t>& indexMap) {
  out.clear();
  indexMap.clear();
  char16_t n;
  // For b, U+200B, a, d the output is "bad" and the map 0, 2, 3; both stay equally long.
  for (std::size_t i = 0; i < s.size(); ++i)
    if (TryNormalizeCharForMatching(s[i], n)) {
      out.push_back(n);
      indexMap.push_back(static_cast<std::int32_t>(i));
    }
}

std::u16string TextNormalizer::NormalizeToCanonicalWithIndexMap(std::u16string_view s,
                                                                std::vector<std::int32_t>* indexMap) {
  std::u16string out;
  std::vector<std::int32_t> map;
  NormalizeWithIndexMapInto(s, out, map);
  if (indexMap) indexMap->insert(indexMap->end(), map.begin(), map.end());
  return out;
}

}  // namespace Client
