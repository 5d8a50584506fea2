/*
 * Finds one word in a text by Boyer-Moore search, comparing from the word's last unit back to its
 * first. The constructor folds the word and builds two shift tables; Scan folds the text as it
 * reads and, on a mismatch, moves on by the larger of the two shifts. TryMatch stops at the first
 * hit, while CheckAndRePlace masks during the scan, so its hits change what is read next.
 */
#include "Client/Toolkit/Filter/BoyerMooreStringMatcher.h"

#include <algorithm>

#include "Client/Toolkit/Filter/TextNormalizer.h"
#include "Client/Toolkit/Text/UnicodeText.h"

namespace Client {

BoyerMooreStringMatcher::BoyerMooreStringMatcher(std::u16string_view word) {
  pattern_ = TextNormalizer::NormalizeToCanonical(word);
  for (char16_t& c : pattern_) c = text::ToLower(c);
  const std::int32_t m = static_cast<std::int32_t>(pattern_.size());
  // A unit absent from the word allows a shift by the word's whole length. For "abcb" the values
  // are a 3, b 0, c 1.
  std::fill(std::begin(ascii_), std::end(ascii_), m);
  for (std::int32_t i = 0; i < m; ++i) {
    const char16_t c = pattern_[static_cast<std::size_t>(i)];
    const std::int32_t v = m - 1 - i;  // later positions overwrite earlier ones
    if (c < 128) {
      ascii_[c] = v;
      continue;
    }
    auto it = std::lower_bound(others_.begin(), others_.end(), c,
                               [](const auto& e, char16_t k) { return e.first < k; });
    if (it != others_.end() && it->first == c) it->second = v;
    else others_.insert(it, {c, v});
  }
  // Good-suffix table from the suffix lengths: suff[i] is the length of the longest suffix of
  // the pattern that ends at i.
  goodSuffix_.assign(static_cast<std::size_t>(m), m);
  if (m == 0) return;
  std::vector<std::int32_t> suff(static_cast<std::size_t>(m));
  suff[m - 1] = m;
  std::int32_t g = m - 1, f = 0;
  for (std::int32_t i = m - 2; i >= 0; --i) {
    // Units g + 1 to f are known to equal the end of the word, so a length already found is reused
    // while it stays inside that stretch.
    if (i > g && suff[i + m - 1 - f] < i - g) {
      suff[i] = suff[i + m - 1 - f];
    } else {
      if (i < g) g = i;
      f = i;
      while (g >= 0 && pattern_[g] == pattern_[g + m - 1 - f]) --g;
      suff[i] = f - g;
    }
  }
  // A prefix that is also a suffix limits the shift: in "abab" it is "ab", so positions 0 and 1
  // get 2. The finished table is 2, 2, 4, 1.
  for (std::int32_t i = m - 1, j = 0; i >= 0; --i)
    if (suff[i] == i + 1)
      for (; j < m - 1 - i; ++j)
        if (goodSuffix_[j] == m) goodSuffix_[j] = m - 1 - i;
  // Ascending i leaves the smallest shift where several apply.
  for (std::int32_t i = 0; i <= m - 2; ++i) goodSuffix_[m - 1 - suff[i]] = m - 1 - i;
}

std::int32_t BoyerMooreStringMatcher::BadCharacterShift(char16_t c) const {
  if (c < 128) return ascii_[c];
  auto it = std::lower_bound(others_.begin(), others_.end(), c, [](const auto& e, char16_t k) { return e.first < k; });
  if (it != others_.end() && it->first == c) return it->second;
  return static_cast<std::int32_t>(pattern_.size());
}

bool BoyerMooreStringMatcher::IsSeparator(char16_t c) {
  // A word beside an ideograph or Arabic letter can still count as whole; a digit is no separator,
  // so "cat" is rejected in "cat5".
  return text::IsWhiteSpace(c) || text::IsSymbol(c) || text::IsPunctuation(c) || (c >= dstringmin && c < dstringmax) ||
         TextNormalizer::IsArabicScript(c);
}

// `hit(s)` is called for each occurrence that counts and returns true to stop.
template <class Hit>
void BoyerMooreStringMatcher::Scan(std::u16string_view text, bool accurate, Hit&& hit) const {
  const std::int32_t m = static_cast<std::int32_t>(pattern_.size());
  const std::int32_t n = static_cast<std::int32_t>(text.size());
  if (m == 0) return;
  const char16_t* p = pattern_.data();
  std::int32_t s = 0;
  while (s <= n - m) {
    std::int32_t j = m - 1;
    char16_t lower = 0;
    for (; j >= 0; --j) {
      lower = text::ToLower(text[static_cast<std::size_t>(s + j)]);
      if (p[j] != TextNormalizer::NormalizeChar(lower)) break;
    }
    if (j < 0) {
      const bool counts = !accurate || ((s == 0 || IsSeparator(text[static_cast<std::size_t>(s - 1)])) &&
                                        (s + m == n || IsSeparator(text[static_cast<std::size_t>(s + m)])));
      if (counts && hit(s)) return;
      s += goodSuffix_[0];
    } else {
      // The bad-character part can be negative: for "abcb" a 'b' read at j = 2 gives 0 - 1. The
      // good-suffix part is at least 1, here 2, so the scan moves on.
      s += std::max(goodSuffix_[static_cast<std::size_t>(j)], BadCharacterShift(lower) - (m - 1 - j));
    }
  }
}

bool BoyerMooreStringMatcher::TryMatch(std::u16string_view text, bool Accurate) const {
  bool found = false;
  Scan(text, Accurate, [&](std::int32_t) { return found = true; });
  return found;
}

void BoyerMooreStringMatcher::CheckAndRePlace(std::span<char16_t> chars, bool Accurate) const {
  const std::size_t m = pattern_.size();
  // The scan reads the same characters it masks.
  Scan(std::u16string_view(chars.data(), chars.size()), Accurate, [&](std::int32_t s) {
    // "aa" on "aaa" gives "**a", as the second unit is already '*' when the next position is
    // tried.
    std::fill_n(chars.begin() + s, m, u'*');
    return false;
  });
}

void BoyerMooreStringMatcher::UnLoad() {
  // With no pattern, Scan returns at once and nothing matches.
  pattern_.clear();
  others_.clear();
  std::fill(std::begin(ascii_), std::end(ascii_), 0);
  goodSuffix_.clear();
}

}  // namespace Client
