// Letter forms, ligatures, diacritics, digits and the reordering of right-to-left lines.
#include <gtest/gtest.h>

#include "Client/Toolkit/Text/ArabicFixer.h"
#include "Client/Toolkit/TextTestSupport.h"

namespace {

using Client::ArabicFixer;
using Client::ArabicFixerTool;
using texttest::Hex;
using texttest::U;

struct Case {
  std::u16string in, out;
};

void Check(const std::vector<Case>& cases, std::u16string (*fn)(std::u16string_view)) {
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.in));
    const std::u16string got = fn(c.in);
    EXPECT_EQ(Hex(got), Hex(c.out));
  }
}

std::u16string ShapeOnly(std::u16string_view s) { return ArabicFixer::FixWithoutRtl(s, false, false, false); }
std::u16string ShapeKeepMarks(std::u16string_view s) { return ArabicFixer::FixWithoutRtl(s, true, true, false); }
std::u16string ShapeKeepMarksApart(std::u16string_view s) { return ArabicFixer::FixWithoutRtl(s, true, false, false); }
std::u16string ReorderOnly(std::u16string_view s) { return ArabicFixer::FixRtl(s, false, false, false); }
std::u16string FixDefault(std::u16string_view s) { return ArabicFixer::Fix(s); }

TEST(ArabicShaping, LetterForms) {
  Check({
            {u"ب", U({0x0628})},                                   // isolated: the typed code
            {u"بب", U({0xFE91, 0xFE90})},                          // initial, final
            {u"ببب", U({0xFE91, 0xFE92, 0xFE90})},                 // initial, medial, final
            {u"با", U({0xFE91, 0xFE8E})},                          // alef joins to the right only
            {u"اب", U({0x0627, 0x0628})},                          // after alef a new word shape starts
            {u"باب", U({0xFE91, 0xFE8E, 0x0628})},
            {u"بءب", U({0x0628, 0x0621, 0x0628})},                 // hamza joins neither side
            {u"ب ب", U({0x0628, 0x0020, 0x0628})},
            {u"بب.ب", U({0xFE91, 0xFE90, 0x002E, 0x0628})},      // punctuation breaks the word
            {u"عام", U({0xFECB, 0xFE8E, 0x0645})},
            {u"سلام", U({0xFEB3, 0xFEFC, 0x0645})},               // lam-alef after a joining letter
            {u"بى", U({0xFE91, 0xFBFD})},                          // U+0649 takes the Farsi yeh forms
            {u"ة", U({0x0629})},
            {u"بة", U({0xFE91, 0xFE94})},
            // Persian letters
            {u"پچ", U({0xFB58, 0xFB7B})},
            {u"گک", U({0xFB94, 0xFB8F})},
            {u"بژب", U({0xFE91, 0xFB8B, 0x0628})},                 // zhe does not join the next letter
            {u"ییی", U({0xFBFE, 0xFBFF, 0xFBFD})},
            {u"پژوهش", U({0xFB58, 0xFB8B, 0x0648, 0xFEEB, 0xFEB6})},  // waw after zhe stays isolated
        },
        ShapeOnly);
}

TEST(ArabicShaping, LamAlefLigatures) {
  Check({
            {u"لا", U({0xFEFB})},           // the alef's slot is dropped
            {u"بلا", U({0xFE91, 0xFEFC})},  // after a joining letter: the final ligature
            {u"لآ", U({0xFEF5})},
            {u"لأ", U({0xFEF7})},
            {u"لإ", U({0xFEF9})},
            {u"بلأ", U({0xFE91, 0xFEF8})},
            {u"لاب", U({0xFEFB, 0x0628})},  // the letter after the ligature starts a new shape
            {u"للا", U({0xFEDF, 0xFEFC})},
            {u"ل", U({0x0644})},
            {u"لب", U({0xFEDF, 0xFE90})},
        },
        ShapeOnly);
}

TEST(ArabicShaping, Diacritics) {
  // ba fatha ba; ba shadda fatha ba; a mark before any letter; merged marks moving a later one
  Check({
            {u"بَب", U({0xFE91, 0xFE90})},
            {u"بَّب", U({0xFE91, 0xFE90})},
            {U({0x0628, 0x0650, 0x0644, 0x064E, 0x0627}), U({0xFE91, 0xFEFC})},
        },
        ShapeOnly);
  Check({
            {u"بَب", U({0xFE91, 0x064E, 0xFE90})},
            {U({0x0628, 0x0651, 0x064E, 0x0628}), U({0xFE91, 0xFC60, 0xFE90})},
            {U({0x0628, 0x064F, 0x0651, 0x0628}), U({0xFE91, 0xFC61, 0xFE90})},
            // the merge shortens the output by one, so the kasra's place is never reached: it
            // follows the last letter instead of leaving an empty slot
            {U({0x0628, 0x0651, 0x064E, 0x0628, 0x0650}), U({0xFE91, 0xFC60, 0xFE90, 0x0650})},
            {U({0x064E, 0x0628}), U({0x0628, 0x064E})},
            // lam-alef with a mark on the lam: the mark stays after the ligature
            {U({0x0644, 0x064E, 0x0627}), U({0xFEFB, 0x064E})},
        },
        ShapeKeepMarks);
  Check({{U({0x0628, 0x0651, 0x064E, 0x0628}), U({0xFE91, 0x0651, 0x064E, 0xFE90})}}, ShapeKeepMarksApart);
}

TEST(ArabicShaping, LinesWithoutRightToLeftTextAreUnchanged) {
  for (auto fn : {&ShapeOnly, &ShapeKeepMarks, &ReorderOnly, &FixDefault}) {
    Check({{u"", u""}, {u"Score 2024 (x) [y] {z} <b>", u"Score 2024 (x) [y] {z} <b>"}, {u"#abc  1,000", u"#abc  1,000"}},
          fn);
  }
}

TEST(ArabicShaping, HinduDigitsOnlyInLinesWithArabic) {
  Check({
            {u"2024", u"2024"},
            {u"عام 2024", U({0x0662, 0x0660, 0x0662, 0x0664, 0x0020, 0x0645, 0xFE8E, 0xFECB})},
            {u"2024\nعام 7", U({'2', '0', '2', '4', '\n', 0x0667, 0x0020, 0x0645, 0xFE8E, 0xFECB})},
        },
        FixDefault);
  // Shaping alone with the option on: digits converted, logical order kept.
  EXPECT_EQ(Hex(ArabicFixer::FixWithoutRtl(u"ب 12", false, true)), Hex(U({0x0628, ' ', 0x0661, 0x0662})));
  EXPECT_TRUE(ArabicFixerTool::useHinduNumbers);  // the options stay set after the call
}

TEST(ArabicReordering, Table) {
  Check({
            {u"بج", u"جب"},
            {u"(ب)", u"(ب)"},  // brackets mirrored
            {u"ب{ج}[د]", u"[د]{ج}ب"},
            {u"ب 1(2", u"1(2 ب"},  // a bracket between digits joins the run unmirrored
            {u"ب 3.14", u"3.14 ب"},
            {u"ب 12:30", u"12:30 ب"},
            {u"ب 1,000", u"1,000 ب"},
            {u"ب 12, ج", u"ج ,12 ب"},  // a comma after a run is not part of it
            {u"ب #abc", u"#abc ب"},    // "#" stays at the left of the Latin run
            {u"ب abc#", u"#abc ب"},
            {u"ب ab cd", u"ab cd ب"},
            {u"ب ab  cd", u"cd  ab ب"},  // only a single space between Latin letters is inside a run
            {u"ب <size=1.5> ج", u"ج <5.1=size> ب"},  // after "=" a point is no digit separator
            {u"ب 1.5", u"1.5 ب"},
            {U({0x0628, 0xFFFF, 0x062C}), u"جب"},          // the alef placeholder never reaches the output
            {U({0x0628, ' ', 0xD83D, 0xDE00}), U({0xD83D, 0xDE00, ' ', 0x0628})},  // a pair stays in order
            {u"ب Привет", u"Привет ب"},
            {u"ب\rج", u"ج\rب"},
        },
        ReorderOnly);
}

TEST(ArabicReordering, TagsComeOutMirroredAsUnits) {
  Check({
            {u"ب<color=#ff0000>ج</color>", u"<color/>ج<#ff0000=color>ب"},
            {u"ب<b>ج</b>", u"<b/>ج<b>ب"},
            {u"ب<color=#00ff00>ج</color>", u"<color/>ج<#00ff00=color>ب"},
        },
        ReorderOnly);
}

TEST(ArabicFixerLines, EveryLineOnItsOwn) {
  Check({
            {u"abc\nب ج\n\n", u"abc\nج ب\n\n"},
            {u"\n", u"\n"},
            {u"لا\nلا", U({0xFEFB, '\n', 0xFEFB})},
        },
        FixDefault);
}

TEST(ArabicFixerWords, LatinWordsKeptBetweenFixedRuns) {
  const std::u16string got = ArabicFixer::Fix(u"مرحبا hello عالم", false);
  EXPECT_EQ(Hex(got), Hex(ArabicFixer::Fix(u"مرحبا ") + u"hello " + ArabicFixer::Fix(u"عالم ")));
  EXPECT_EQ(ArabicFixer::Fix(u"مرحبا hello", true), ArabicFixer::Fix(u"مرحبا hello"));
  // Empty words count as not Latin: nothing is lost.
  EXPECT_EQ(Hex(ArabicFixer::Fix(u"  ab", false)), Hex(ArabicFixer::Fix(u"  ") + u"ab "));
  EXPECT_EQ(ArabicFixer::Fix(u"", false), u"");
}

TEST(ArabicFixerTool, RightToLeftTest) {
  EXPECT_FALSE(ArabicFixer::IsRtl(u""));
  EXPECT_FALSE(ArabicFixer::IsRtl(u"abc 123"));
  for (char16_t c : {0x0600, 0x06FF, 0xFB00, 0xFDFF, 0xFE70, 0xFEFF}) EXPECT_TRUE(ArabicFixer::IsRtl(c)) << int(c);
  for (char16_t c : {0x05FF, 0x0700, 0xFAFF, 0xFE00, 0xFE6F}) EXPECT_FALSE(ArabicFixer::IsRtl(c)) << int(c);
}

TEST(ArabicFixerTool, TableHasTheFortyTwoRowsInOrder) {
  const auto& rows = Client::ArabicTable::mapList();
  ASSERT_EQ(rows.size(), 42u);
  EXPECT_EQ(rows[0].from, 0x0621);
  EXPECT_EQ(rows[5].from, 0x0649);
  EXPECT_EQ(rows[5].to, 0xFBFC);
  EXPECT_EQ(rows[41].from, 0x06CC);
  EXPECT_EQ(rows[41].to, 0xFBFC);
  const auto& t = Client::ArabicTable::ArabicMapper();
  EXPECT_EQ(t.Convert(0x0679), 0x0679);  // unknown letters keep their code
  EXPECT_EQ(t.Convert('a'), 'a');
  EXPECT_EQ(t.Convert(-5), -5);
}

}  // namespace
