#pragma once
// One banned word and its Boyer-Moore tables, built once. Matching ignores case; with Accurate
// on, an occurrence counts only as a whole word.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Client {

class BoyerMooreStringMatcher {
 public:
  static constexpr std::int32_t dstringmax = 0x9FFF;  // the CJK block of the whole-word test
  static constexpr std::int32_t dstringmin = 0x4E00;

  explicit BoyerMooreStringMatcher(std::u16string_view word);

  // True at the first occurrence that counts.
  bool TryMatch(std::u16string_view text, bool Accurate) const;
  // Writes '*' over every occurrence that counts, during the scan: an occurrence overlapping
  // one already masked is not found again.
  void CheckAndRePlace(std::span<char16_t> chars, bool Accurate) const;
  void CheckAndRePlace(std::u16string& text, bool Accurate) const { CheckAndRePlace(std::span<char16_t>(text), Accurate); }
  void UnLoad();

  const std::u16string& Pattern() const { return pattern_; }
  // m - 1 - last position of `c` in the pattern, or the pattern length when it has none.
  std::int32_t BadCharacterShift(char16_t c) const;
  const std::vector<std::int32_t>& goodSuffixShifts() const { return goodSuffix_; }

 private:
  template <class Hit>
  void Scan(std::u16string_view text, bool accurate, Hit&& hit) const;
  static bool IsSeparator(char16_t c);

  std::u16string pattern_;
  std::int32_t ascii_[128];                                // bad-character values of ASCII units
  std::vector<std::pair<char16_t, std::int32_t>> others_;  // the rest, sorted by unit
  std::vector<std::int32_t> goodSuffix_;
};

}  // namespace Client
