// The shaping and the reordering against independent references: ICU's Arabic shaping (letter
// forms), form KC (round trip) and GNU FriBidi (the bidirectional algorithm), on the inputs where
// the rules agree; the deliberate differences are rows of their own.
#include <fribidi.h>
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ushape.h>

#include <map>
#include <random>

#include "Client/Toolkit/Text/ArabicFixer.h"
#include "Client/Toolkit/Text/UnicodeText.h"
#include "Client/Toolkit/TextTestSupport.h"

namespace {

using Client::ArabicFixer;
using texttest::Hex;
using texttest::U;

enum Form { Isolated, Final, Initial, Medial, Unknown };

// The form of a presentation code from its decomposition type; a typed letter is isolated.
Form FormOf(char16_t typed, char16_t shaped) {
  if (shaped == typed) return Isolated;
  switch (u_getIntPropertyValue(shaped, UCHAR_DECOMPOSITION_TYPE)) {
    case U_DT_ISOLATED: return Isolated;
    case U_DT_FINAL: return Final;
    case U_DT_INITIAL: return Initial;
    case U_DT_MEDIAL: return Medial;
    default: return Unknown;
  }
}

std::u16string IcuShape(std::u16string_view s) {
  std::u16string out(s.size() * 2 + 4, u'\0');
  UErrorCode e = U_ZERO_ERROR;
  const int32_t n = u_shapeArabic(reinterpret_cast<const UChar*>(s.data()), int32_t(s.size()),
                                  reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                  U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LAMALEF_RESIZE, &e);
  EXPECT_TRUE(U_SUCCESS(e)) << u_errorName(e);
  out.resize(std::size_t(std::max(n, 0)));
  return out;
}

std::u16string Ours(std::u16string_view s) { return ArabicFixer::FixWithoutRtl(s, false, false, false); }

std::vector<char16_t> Letters() {
  std::vector<char16_t> v;
  for (const auto& row : Client::ArabicTable::mapList()) v.push_back(char16_t(row.from));
  return v;
}

// Inputs on which the rules knowingly differ from the Unicode joining rules.
bool Deliberate(std::u16string_view w) {
  for (std::size_t i = 0; i + 1 < w.size(); ++i) {
    // Teh marbuta and alef maksura are not in the non-joining set, so before another letter
    // they take the initial or medial form of the letter whose isolated form they share.
    if (w[i] == 0x0629 || w[i] == 0x0649) return true;
  }
  return false;
}

// The typed letters behind each output unit, with lam-alef taking the place of two.
std::vector<char16_t> TypedBehind(std::u16string_view w) {
  std::vector<char16_t> typed;
  for (std::size_t i = 0; i < w.size(); ++i) {
    typed.push_back(w[i]);
    if (w[i] == 0x0644 && i + 1 < w.size() &&
        (w[i + 1] == 0x0622 || w[i + 1] == 0x0623 || w[i + 1] == 0x0625 || w[i + 1] == 0x0627))
      ++i;
  }
  return typed;
}

TEST(ArabicShapingReference, LetterFormsAgreeWithIcu) {
  const auto letters = Letters();
  std::vector<std::u16string> words;
  for (char16_t a : letters)
    for (char16_t b : letters) {
      words.push_back({a, b});
      for (char16_t c : letters) words.push_back({a, b, c});
    }
  std::mt19937 rng(3);
  for (int i = 0; i < 20000; ++i) {
    std::u16string w;
    const int len = 4 + int(rng() % 3);
    for (int k = 0; k < len; ++k) w.push_back(letters[rng() % letters.size()]);
    words.push_back(w);
  }
  int compared = 0, failures = 0;
  for (const std::u16string& w : words) {
    if (Deliberate(w)) continue;
    const std::u16string ours = Ours(w), icu = IcuShape(w);
    const auto typed = TypedBehind(w);
    ASSERT_EQ(ours.size(), typed.size()) << Hex(w);
    ASSERT_EQ(icu.size(), typed.size()) << Hex(w);
    for (std::size_t k = 0; k < typed.size(); ++k) {
      const Form a = FormOf(typed[k], ours[k]), b = FormOf(typed[k], icu[k]);
      if (a != b && ++failures <= 20)
        ADD_FAILURE() << Hex(w) << " at " << k << ": ours " << Hex(ours) << ", ICU " << Hex(icu);
    }
    ++compared;
  }
  EXPECT_GT(compared, 70000);
}

TEST(ArabicShapingReference, FormKcGivesTheTypedTextBack) {
  // Shaped text, placeholders dropped, read back through form KC: the input without its
  // diacritics, but U+0649 comes back as U+06CC, whose forms it borrows.
  const auto letters = Letters();
  std::mt19937 rng(5);
  for (int i = 0; i < 20000; ++i) {
    std::u16string w;
    const int len = 1 + int(rng() % 7);
    for (int k = 0; k < len; ++k) {
      const int pick = int(rng() % 10);
      w.push_back(pick == 0 ? u' ' : pick == 1 ? char16_t(0x064B + rng() % 8) : letters[rng() % letters.size()]);
    }
    if (Deliberate(w)) continue;
    std::u16string expect;
    for (char16_t c : w)
      if (!(c >= 0x064B && c <= 0x0653)) expect.push_back(c == 0x0649 ? 0x06CC : c);
    std::u16string got = Client::text::NormalizeKC(Ours(w));
    for (char16_t& c : got)
      if (c == 0x0649) c = 0x06CC;  // an isolated U+0649 keeps its typed code
    ASSERT_EQ(Hex(got), Hex(expect)) << Hex(w);
  }
}

TEST(ArabicShapingReference, DeliberateDifferences) {
  struct Row {
    std::u16string in, ours, icu;
  };
  const Row rows[] = {
      // a teh marbuta before a letter is shaped as teh (its isolated form's neighbours)
      {u"ةب", U({0xFE95, 0xFE90}), U({0xFE93, 0xFE8F})},
      // U+0649 uses the Farsi yeh forms
      {u"بى", U({0xFE91, 0xFBFD}), U({0xFE91, 0xFEF0})},
      // an isolated letter keeps its typed code
      {u"ب", U({0x0628}), U({0xFE8F})},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Hex(Ours(r.in)), Hex(r.ours));
    EXPECT_EQ(Hex(IcuShape(r.in)), Hex(r.icu));
  }
}

// FriBidi's visual order of one right-to-left paragraph line, with mirroring, without shaping.
std::u16string FriBidiVisual(std::u16string_view s) {
  const FriBidiStrIndex n = FriBidiStrIndex(s.size());
  std::vector<FriBidiChar> str(s.begin(), s.end());
  std::vector<FriBidiCharType> types(str.size());
  std::vector<FriBidiBracketType> brackets(str.size());
  std::vector<FriBidiLevel> levels(str.size());
  fribidi_get_bidi_types(str.data(), n, types.data());
  fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_RTL;
  EXPECT_GT(fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()), 0);
  fribidi_shape_mirroring(levels.data(), n, str.data());
  EXPECT_GT(fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, base, levels.data(), str.data(), nullptr), 0);
  return std::u16string(str.begin(), str.end());
}

std::u16string OursReordered(std::u16string_view s) { return ArabicFixer::FixRtl(s, false, false, false); }

TEST(ArabicReorderingReference, AgreesWithFriBidi) {
  // Lines of Arabic words, single spaces, Latin words and phrases, digit runs with separators,
  // and brackets around Arabic words.
  const std::vector<std::u16string> tokens = {
      u"سلام", u"کتاب", u"مرحبا", u"بيت", u"abc", u"Hello World", u"x", u"2024", u"3.14", u"1,000", u"12:30",
      u"(كلمة)", u"[نص]", u"{جمل}", u"\u0661\u0662\u0663", u"!", u"؟"};
  std::mt19937 rng(9);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    std::u16string line = u"ب";
    const int count = 1 + int(rng() % 6);
    bool lastLatin = false;
    for (int k = 0; k < count; ++k) {
      const std::u16string& t = tokens[rng() % tokens.size()];
      const bool latin = Client::text::IsLower(t.back()) || Client::text::IsUpper(t.back()) ||
                         Client::text::IsNumber(t.back()) || t.back() == u'!';
      const bool startsLatin = Client::text::IsLower(t[0]) || Client::text::IsUpper(t[0]) ||
                               Client::text::IsNumber(t[0]) || t[0] == u'!';
      // Neutral characters between two left-to-right runs differ (see the rows below).
      if (lastLatin && startsLatin) continue;
      if (t == u"!" && lastLatin) continue;
      line += u' ';
      line += t;
      lastLatin = latin;
    }
    if (lastLatin) line += u" ب";
    ASSERT_EQ(Hex(OursReordered(line)), Hex(FriBidiVisual(line))) << Hex(line);
    ++compared;
  }
  EXPECT_GT(compared, 10000);
}

TEST(ArabicReorderingReference, DeliberateDifferences) {
  struct Row {
    std::u16string in, ours, fribidi;
  };
  const Row rows[] = {
      // two spaces between Latin words break the run
      {u"ب ab  cd", u"cd  ab ب", u"ab  cd ب"},
      // "#" before a Latin run is written at its left
      {u"ب #abc", u"#abc ب", u"abc# ب"},
      // a bracket between digits joins the digit run unmirrored
      {u"ب 1(2", u"1(2 ب", u"2)1 ب"},
      // a Latin word and a number separated by a space form one run
      {u"ب abc 12", u"abc 12 ب", u"abc 12 ب"},
      // punctuation after a Latin word stays outside its run
      {u"ب abc! ج", u"ج !abc ب", u"ج !abc ب"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Hex(r.in));
    EXPECT_EQ(Hex(OursReordered(r.in)), Hex(r.ours));
    EXPECT_EQ(Hex(FriBidiVisual(r.in)), Hex(r.fribidi));
  }
}

}  // namespace
