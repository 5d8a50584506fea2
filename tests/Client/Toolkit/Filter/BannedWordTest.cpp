// The name and chat word filter: words, symbols, Arabic and Persian folding, the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "Client/Toolkit/Filter/BannedWord.h"
#include "Client/Toolkit/Filter/TextNormalizer.h"
#include "Client/Toolkit/TextTestSupport.h"

namespace {

using Client::BannedWord;
using Client::BoyerMooreStringMatcher;
using Client::TextNormalizer;
using Client::WordFilter;
using texttest::Hex;
using texttest::U;
using List = std::vector<std::u16string>;

std::u16string Masked(const WordFilter& f, std::u16string s, bool chat) {
  if (chat) f.CheckChatBannedWord(s);
  else f.CheckBannedWord(s);
  return s;
}

TEST(BannedWord, WordsIgnoreCaseAndWordBoundaries) {
  WordFilter f;
  f.InitBadWord(List{u"bad", u"aa"});
  f.InitChatWord(List{u"ugly"});
  EXPECT_TRUE(f.ChackHasBannedWord(u"xxBADyy"));
  EXPECT_EQ(Masked(f, u"xxBADyy", false), u"xx***yy");
  EXPECT_EQ(Masked(f, u"bad Bad bAD", false), u"*** *** ***");
  // The overlapping occurrence is not found once the first one is masked.
  EXPECT_EQ(Masked(f, u"aaa", false), u"**a");
  EXPECT_EQ(Masked(f, u"aaaa", false), u"****");
  // Names and chat use their own lists.
  EXPECT_FALSE(f.ChackHasBannedWord(u"so ugly"));
  EXPECT_TRUE(f.CheckChatHasBannedWord(u"so UGLY"));
  EXPECT_FALSE(f.CheckChatHasBannedWord(u"bad"));
  EXPECT_EQ(f.FilterChatWord(u"ugly bad"), u"**** bad");
  EXPECT_EQ(f.FilterBannedWord(u"ugly bad"), u"ugly ***");
  EXPECT_FALSE(f.ChackHasBannedWord(u""));
  EXPECT_EQ(f.FilterBannedWord(u""), u"");
}

TEST(BannedWord, SymbolsMaskAWholeNameButOnlyTheRestOfAChatWord) {
  WordFilter f;
  f.InitBadWord(List{u"bad", u"@#"});
  f.InitChatWord(List{u"@#", u"$"});
  EXPECT_TRUE(f.ChackHasBannedWord(u"ab@#cd"));
  EXPECT_EQ(Masked(f, u"ab@#cd", false), u"******");
  EXPECT_TRUE(f.CheckChatHasBannedWord(u"hi ab@#cd ef"));
  EXPECT_EQ(Masked(f, u"hi ab@#cd ef", true), u"hi ab**** ef");
  EXPECT_EQ(Masked(f, u"x$y\t$$ z$", true), u"x**\t** z*");  // to the next white space or the end
  EXPECT_EQ(Masked(f, u"no symbol", true), u"no symbol");
  // The symbol rule comes first, then the words see the masked text.
  EXPECT_EQ(Masked(f, u"bad", false), u"***");
}

TEST(BannedWord, EntryClasses) {
  for (const char16_t* e : {u"@#", u"!!", u"..", u"\u2665", u" "}) EXPECT_TRUE(WordFilter::IsSymbolEntry(e)) << Hex(e);
  for (const char16_t* e : {u"", u"a@", u"1", u"\u4E2D", u"\u0640", u"\u0628!"})
    EXPECT_FALSE(WordFilter::IsSymbolEntry(e)) << Hex(e);
}

TEST(BannedWord, ArabicAndPersianTextsAreFolded) {
  WordFilter f;
  f.InitBadWord(List{u"کتاب", u"علی"});
  f.InitChatWord(List{u"abcdef"});
  struct Case {
    std::u16string text, masked;
  };
  const Case cases[] = {
      {u"کتاب", u"****"},
      {U({0x06A9, 0x0640, 0x062A, 0x0640, 0x0627, 0x0628}), u"******"},          // tatweel between letters
      {U({0x0643, 0x0650, 0x062A, 0x064E, 0x0627, 0x0628}), u"******"},          // Arabic kaf, vowel marks
      {U({0x0643, 0x0650, 0x062A, 0x064E, 0x0627, 0x0628, 0x064F}), U({'*', '*', '*', '*', '*', '*', 0x064F})},
      {u"من کتاب دارم", u"من **** دارم"},
      {u"علي", u"***"},                                                           // Arabic yeh for Farsi yeh
      {u"عليرضا", u"***رضا"},
      {u"Kتاب x", u"Kتاب x"},                                                     // a Latin K is no kaf
      {U({0xFB8E, 0xFE97, 0xFE8E, 0xFE8F}), U({0xFB8E, 0xFE97, 0xFE8E, 0xFE8F})},  // presentation forms: not folded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.text));
    EXPECT_EQ(f.ChackHasBannedWord(c.text), c.masked != c.text);
    EXPECT_EQ(Hex(f.FilterBannedWord(c.text)), Hex(c.masked));
  }
  // A zero-width non-joiner makes the text Persian: the folded path drops it and masks it.
  EXPECT_TRUE(TextNormalizer::ContainsArabicOrPersian(u"abc\u200Cdef"));
  EXPECT_TRUE(f.CheckChatHasBannedWord(u"abc\u200Cdef"));
  EXPECT_EQ(f.FilterChatWord(u"x abc\u200Cdef"), u"x *******");
  // Full-width letters are not folded on the scanning path (as written).
  EXPECT_FALSE(f.CheckChatHasBannedWord(u"\uFF41\uFF42\uFF43\uFF44\uFF45\uFF46"));
  // The word's own form KC: a full-width entry matches plain text.
  WordFilter g;
  g.InitBadWord(List{u"\uFF42\uFF41\uFF44"});
  EXPECT_EQ(g.FilterBannedWord(u"xbady"), u"x***y");
}

TEST(BannedWord, Normalizer) {
  EXPECT_EQ(Hex(TextNormalizer::NormalizeToCanonical(U({0x0622, 0x0623, 0x0625, 0x0671, 0x0626, 0x064A, 0x0629,
                                                         0x06C0, 0x0643, 0x0640, 0x064B, 0x0653, 0x0670, 0x200B,
                                                         0x200D, 'A'}))),
            Hex(U({0x0627, 0x0627, 0x0627, 0x0627, 0x06CC, 0x06CC, 0x0647, 0x0647, 0x06A9, 'a'})));
  EXPECT_EQ(TextNormalizer::NormalizeChar(0x0640), u'-');
  std::vector<std::int32_t> map;
  EXPECT_EQ(TextNormalizer::NormalizeToCanonicalWithIndexMap(U({0x0628, 0x064E, 0x0640, 0x062A}), &map),
            U({0x0628, 0x062A}));
  EXPECT_EQ(map, (std::vector<std::int32_t>{0, 3}));
  // Form KC only in the plain form: the ligature U+FEFB becomes lam alef there.
  EXPECT_EQ(TextNormalizer::NormalizeToCanonical(U({0xFEFB})), U({0x0644, 0x0627}));
  EXPECT_EQ(TextNormalizer::NormalizeToCanonicalWithIndexMap(U({0xFEFB}), nullptr), U({0xFEFB}));
  EXPECT_FALSE(TextNormalizer::ContainsArabicOrPersian(u""));
  EXPECT_TRUE(TextNormalizer::ContainsArabicOrPersian(u"\u08A0"));
  EXPECT_FALSE(TextNormalizer::ContainsArabicOrPersian(u"\u0700"));
}

TEST(BannedWord, ListsAreSetOnce) {
  WordFilter f;
  EXPECT_FALSE(f.HasInited());
  EXPECT_FALSE(f.ChackHasBannedWord(u"bad"));
  EXPECT_EQ(Masked(f, u"bad", false), u"bad");
  f.InitSymbols(List{u"@", u"word"});  // before the lists: symbols only, words ignored
  EXPECT_TRUE(f.ChackHasBannedWord(u"a@b"));
  EXPECT_TRUE(f.CheckChatHasBannedWord(u"a@b"));
  EXPECT_FALSE(f.ChackHasBannedWord(u"word"));
  f.InitBadWord(List{u"bad", u"!"});  // replaces the name symbols with its own
  EXPECT_FALSE(f.ChackHasBannedWord(u"a@b"));
  EXPECT_TRUE(f.ChackHasBannedWord(u"a!b"));
  EXPECT_TRUE(f.CheckChatHasBannedWord(u"a@b"));
  EXPECT_FALSE(f.HasInited());
  f.InitBadWord(List{u"other"});  // ignored
  EXPECT_FALSE(f.ChackHasBannedWord(u"other"));
  EXPECT_TRUE(f.ChackHasBannedWord(u"BAD"));
  f.InitChatWord(List{u""});  // an empty entry is a word that matches nothing
  EXPECT_TRUE(f.HasInited());
  EXPECT_FALSE(f.CheckChatHasBannedWord(u"anything"));
  EXPECT_EQ(f.FilterChatWord(u"anything"), u"anything");
  f.InitSymbols(List{u"#"});  // after the lists: added to both sets
  EXPECT_TRUE(f.ChackHasBannedWord(u"#"));
  EXPECT_EQ(Masked(f, u"a #b c", true), u"a ** c");
}

TEST(BannedWord, ReplaceRunsOfStars) {
  EXPECT_EQ(BannedWord::ReplaceBannedWord(u"a***b*c**", u"[x]"), u"a[x]b*c[x]");
  EXPECT_EQ(BannedWord::ReplaceBannedWord(u"", u"[x]"), u"");
  EXPECT_EQ(BannedWord::ReplaceBannedWord(u"*", u""), u"*");
}

TEST(BannedWord, ProcessWideFilter) {
  BannedWord::Filter() = WordFilter();  // as at process start, whatever ran before
  EXPECT_FALSE(BannedWord::HasInited());
  BannedWord::InitBadWord(List{u"bad"});
  BannedWord::InitChatWord(List{u"ugly"});
  BannedWord::InitBadWord(List{u"good"});
  EXPECT_TRUE(BannedWord::HasInited());
  std::u16string s = u"so ugly";
  BannedWord::CheckChatBannedWord(s);
  EXPECT_EQ(s, u"so ****");
  EXPECT_FALSE(BannedWord::ChackHasBannedWord(u"good"));
}

// The good-suffix table against its definition: after a mismatch at j with the suffix after j
// matched, the smallest shift that lines up an equal suffix (with a different character at j),
// or a prefix that is a suffix.
std::vector<std::int32_t> BruteGoodSuffix(const std::u16string& p) {
  const int m = static_cast<int>(p.size());
  std::vector<std::int32_t> g(static_cast<std::size_t>(m));
  for (int j = 0; j < m; ++j)
    for (int s = 1; s <= m; ++s) {
      bool ok = true;
      for (int k = j + 1; k < m && ok; ++k)
        if (k - s >= 0 && p[k - s] != p[k]) ok = false;
      if (ok && j - s >= 0 && p[j - s] == p[j]) ok = false;
      if (ok) {
        g[j] = s;
        break;
      }
    }
  return g;
}

TEST(BannedWordTables, EqualBruteForce) {
  std::vector<std::u16string> patterns;
  for (int len = 1; len <= 8; ++len)
    for (int bits = 0; bits < (1 << len); ++bits) {
      std::u16string p;
      for (int i = 0; i < len; ++i) p.push_back((bits >> i) & 1 ? u'b' : u'a');
      patterns.push_back(p);
    }
  std::mt19937 rng(7);
  for (int i = 0; i < 500; ++i) {
    std::u16string p;
    const int len = 1 + int(rng() % 10);
    for (int k = 0; k < len; ++k) p.push_back(u"abc\u0628"[rng() % 4]);
    patterns.push_back(p);
  }
  for (const std::u16string& p : patterns) {
    SCOPED_TRACE(Hex(p));
    const BoyerMooreStringMatcher bm(p);
    ASSERT_EQ(bm.Pattern(), p);
    EXPECT_EQ(bm.goodSuffixShifts(), BruteGoodSuffix(p));
    for (char16_t c : std::u16string(u"abcdz\u0628")) {
      const auto last = p.rfind(c);
      EXPECT_EQ(bm.BadCharacterShift(c),
                last == std::u16string::npos ? std::int32_t(p.size()) : std::int32_t(p.size() - 1 - last));
    }
  }
}

// Matching against std::search on the lower-cased text, masking against a naive left-to-right
// scan of the buffer being masked, over small alphabets that force overlaps.
TEST(BannedWordTables, MatchingEqualsPlainSearch) {
  std::mt19937 rng(11);
  const std::u16string alphabet = u"aAbB c";
  for (int round = 0; round < 3000; ++round) {
    std::u16string p, t;
    const int pl = 1 + int(rng() % 5), tl = int(rng() % 30);
    for (int k = 0; k < pl; ++k) p.push_back(u"ab"[rng() % 2]);
    for (int k = 0; k < tl; ++k) t.push_back(alphabet[rng() % alphabet.size()]);
    SCOPED_TRACE(Hex(p) + " in " + Hex(t));
    const BoyerMooreStringMatcher bm(p);
    std::u16string lower = t;
    for (auto& c : lower) c = char16_t(std::tolower(c));
    EXPECT_EQ(bm.TryMatch(t, false), std::search(lower.begin(), lower.end(), p.begin(), p.end()) != lower.end());
    std::u16string naive = lower;
    for (std::size_t s = 0; s + p.size() <= naive.size(); ++s)
      if (naive.compare(s, p.size(), p) == 0) std::fill_n(naive.begin() + long(s), p.size(), u'*');
    std::u16string masked = t;
    bm.CheckAndRePlace(masked, false);
    for (std::size_t k = 0; k < masked.size(); ++k)
      if (masked[k] != u'*') masked[k] = char16_t(std::tolower(masked[k]));
    EXPECT_EQ(masked, naive);
  }
}

// The filter answers as if every word were tried in list order (it tries only the words its
// index finds): against that plain reference, on random lists and texts over small alphabets,
// words with '*' and Persian letters included.
TEST(BannedWordTables, FilterEqualsTryingEveryWord) {
  std::mt19937 rng(21);
  const std::u16string latin = u"abAB*", persian = u"\u0628\u062A\u064A\u06CC\u0640\u064Ea";
  for (int round = 0; round < 400; ++round) {
    const std::u16string& alpha = round % 3 == 0 ? persian : latin;
    List words;
    for (int i = 0, n = 1 + int(rng() % 6); i < n; ++i) {
      std::u16string w;
      for (int k = 0, len = 1 + int(rng() % 3); k < len; ++k) w.push_back(alpha[rng() % alpha.size()]);
      words.push_back(w);
    }
    WordFilter f;
    f.InitChatWord(words);
    std::vector<BoyerMooreStringMatcher> matchers;
    for (const auto& w : words)
      if (!WordFilter::IsSymbolEntry(w)) matchers.emplace_back(w);
    for (int t = 0; t < 20; ++t) {
      std::u16string text;
      for (int k = 0, len = int(rng() % 16); k < len; ++k) text.push_back(alpha[rng() % alpha.size()]);
      SCOPED_TRACE(Hex(text));
      if (TextNormalizer::ContainsArabicOrPersian(text)) continue;  // the folded path has its own tests
      std::u16string want = text;
      bool any = false;
      for (const auto& m : matchers) any |= m.TryMatch(text, false);
      for (const auto& m : matchers) m.CheckAndRePlace(want, false);
      bool symbol = false;
      for (const auto& w : words)
        if (WordFilter::IsSymbolEntry(w) && text.find(w) != std::u16string::npos) symbol = true;
      if (symbol) continue;  // symbols are masked first; covered above
      EXPECT_EQ(f.CheckChatHasBannedWord(text), any);
      EXPECT_EQ(Hex(f.FilterChatWord(text)), Hex(want));
    }
  }
}

TEST(BannedWordTables, FoldedFilterEqualsTryingEveryWord) {
  std::mt19937 rng(23);
  const std::u16string alpha = u"\u0628\u062A\u064A\u06CC\u0640\u064E\u0643\u06A9";
  for (int round = 0; round < 400; ++round) {
    List words;
    for (int i = 0, n = 1 + int(rng() % 6); i < n; ++i) {
      std::u16string w;
      for (int k = 0, len = 1 + int(rng() % 3); k < len; ++k) w.push_back(alpha[rng() % alpha.size()]);
      words.push_back(w);
    }
    WordFilter f;
    f.InitBadWord(words);
    std::vector<BoyerMooreStringMatcher> matchers;
    for (const auto& w : words) matchers.emplace_back(w);
    for (int t = 0; t < 20; ++t) {
      std::u16string text;
      for (int k = 0, len = 1 + int(rng() % 16); k < len; ++k) text.push_back(alpha[rng() % alpha.size()]);
      SCOPED_TRACE(Hex(text));
      std::vector<std::int32_t> map;
      const std::u16string folded = TextNormalizer::NormalizeToCanonicalWithIndexMap(text, &map);
      std::u16string want = text;
      bool any = false;
      for (const auto& m : matchers) {
        const std::u16string& p = m.Pattern();
        if (p.empty()) continue;
        for (std::size_t k = 0; k + p.size() <= folded.size(); ++k)
          if (folded.compare(k, p.size(), p) == 0) {
            any = true;
            for (int i = map[k]; i <= map[k + p.size() - 1]; ++i) want[std::size_t(i)] = u'*';
          }
      }
      EXPECT_EQ(f.ChackHasBannedWord(text), any);
      EXPECT_EQ(Hex(f.FilterBannedWord(text)), Hex(want));
    }
  }
}

TEST(BannedWordTables, WholeWordMatching) {
  const BoyerMooreStringMatcher bm(u"bad");
  EXPECT_TRUE(bm.TryMatch(u"bad", true));
  EXPECT_TRUE(bm.TryMatch(u"so bad!", true));
  EXPECT_TRUE(bm.TryMatch(u"\u4E2Dbad\u0628", true));
  EXPECT_FALSE(bm.TryMatch(u"badly", true));
  EXPECT_TRUE(bm.TryMatch(u"badly", false));
  EXPECT_FALSE(bm.TryMatch(u"bad\u9FFF", true));  // the top of the block is no separator
  std::u16string s = u"badly bad";
  bm.CheckAndRePlace(s, true);
  EXPECT_EQ(s, u"badly ***");
  BoyerMooreStringMatcher gone(u"bad");
  gone.UnLoad();
  EXPECT_FALSE(gone.TryMatch(u"bad", false));
  EXPECT_FALSE(BoyerMooreStringMatcher(u"\u0640\u064E").TryMatch(u"\u0640\u064E", false));  // empty canonical form
}

TEST(BannedWord, LongLinesAndOddInputStayBounded) {
  WordFilter f;
  List words;
  for (int i = 0; i < 200; ++i) words.push_back(u"w" + std::u16string(1, char16_t(u'a' + i % 26)) + u"xq");
  words.push_back(u"@@");
  f.InitChatWord(words);
  f.InitBadWord(words);
  std::u16string line(1 << 20, u'a');
  for (std::size_t i = 0; i < line.size(); i += 97) line[i] = u' ';
  line[500000] = u'@';
  line[500001] = u'@';
  const auto t0 = std::chrono::steady_clock::now();
  std::u16string masked = f.FilterChatWord(line);
  EXPECT_EQ(masked.size(), line.size());
  EXPECT_EQ(masked[500000], u'*');
  EXPECT_TRUE(f.CheckChatHasBannedWord(line));
  // A Persian line of the same size through the folded path.
  std::u16string persian(1 << 20, 0x0628);
  EXPECT_FALSE(f.ChackHasBannedWord(persian));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(60));  // a hang guard, not a speed test
  // Lone surrogates and unassigned units are plain characters here.
  EXPECT_EQ(f.FilterBannedWord(U({0xD800, 'w', 'a', 'x', 'q', 0xDFFF})), U({0xD800, '*', '*', '*', '*', 0xDFFF}));
}

}  // namespace
