// The deterministic text layout: advances, wrapping, tags, line starts, vertex counts, alignment.
#include <gtest/gtest.h>

#include "Platform/UI/TextGenerator.h"
#include "Platform/UI/Utf16.h"

namespace {

using namespace plat;

TextGenerationSettings Settings(float width, TextAnchor a = TextAnchor::UpperLeft) {
  TextGenerationSettings s;
  s.fontSize = 10;  // advance 5, line 10
  s.generationExtents = {width, 100};
  s.pivot = {0, 1};  // rectangle from (0, -100) to (width, 0)
  s.textAnchor = a;
  return s;
}

std::vector<int> Starts(const TextGenerator& g) {
  std::vector<int> s;
  for (const UILineInfo& l : g.lines()) s.push_back(l.startCharIdx);
  return s;
}

TEST(TextGenerator, LineStartsAndVertexCountsTable) {
  struct Case {
    const char* text;
    float width;
    std::vector<int> starts;
    int vertices;
  } cases[] = {
      {"abc", 100, {0}, 12},
      {"ab cd", 100, {0}, 16},                         // the space has no vertices
      {"ab cd ef", 27, {0, 6}, 24},                    // "ab cd " fits with its space (30 > 27 only by the space)
      {"ab cd", 12, {0, 3}, 16},                       // wraps at the space
      {"abcdefgh", 20, {0, 4}, 32},                    // a long word breaks where it passes the width
      {"ab\ncd", 100, {0, 3}, 16},                     // the break ends the line; no vertices
      {"ab\n", 100, {0, 3}, 8},                        // a trailing break opens an empty line
      {"<b>ab</b> <color=#ff0000>cd</color>", 12, {0, 10}, 16},  // tags: no width, no vertices
      {"a<quad name=x size=20 width=1 />b", 100, {0}, 12},      // a quad is one glyph
      {"a<nope>b", 100, {0}, 32},                     // not a tag: drawn as it stands
      {"<size=20>ab</size>cd", 100, {0}, 16},
      {"", 100, {0}, 0},
  };
  TextGenerator g;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(g.Populate(std::string_view(c.text), Settings(c.width)));
    EXPECT_EQ(Starts(g), c.starts);
    EXPECT_EQ(g.vertexCount(), c.vertices);
    EXPECT_EQ(g.characterCount(), static_cast<int>(ToUtf16(c.text).size()));
  }
}

TEST(TextGenerator, PositionsAlignmentAndPreferredSizes) {
  TextGenerator g;
  ASSERT_TRUE(g.Populate(std::string_view("ab cd"), Settings(12)));
  // Line 1 "ab " at the top-left, line 2 "cd" below it.
  ASSERT_EQ(g.lineCount(), 2);
  EXPECT_FLOAT_EQ(g.lines()[0].topY, 0);
  EXPECT_FLOAT_EQ(g.lines()[1].topY, -10);
  const int d = g.firstVertexOfChar(3);
  ASSERT_EQ(d, 8);
  EXPECT_TRUE(g.verts()[8].position == Vector3(0, -10, 0));   // top-left
  EXPECT_TRUE(g.verts()[10].position == Vector3(5, -20, 0));  // bottom-right
  EXPECT_EQ(g.firstVertexOfChar(2), -1);                      // the space

  // Centred: each line in the middle of the width, the block in the middle of the height.
  ASSERT_TRUE(g.Populate(std::string_view("abcd"), Settings(40, TextAnchor::MiddleCenter)));
  EXPECT_FLOAT_EQ(g.characters()[0].cursorPos.x, 10);
  EXPECT_FLOAT_EQ(g.lines()[0].topY, -45);
  ASSERT_TRUE(g.Populate(std::string_view("abcd"), Settings(40, TextAnchor::LowerRight)));
  EXPECT_FLOAT_EQ(g.characters()[0].cursorPos.x, 20);
  EXPECT_FLOAT_EQ(g.lines()[0].topY, -90);

  // Truncation drops lines below the rectangle.
  TextGenerationSettings t = Settings(5);
  t.generationExtents.y = 25;
  t.verticalOverflow = VerticalWrapMode::Truncate;
  ASSERT_TRUE(g.Populate(std::string_view("abcd"), t));
  EXPECT_EQ(g.lineCount(), 2);
  EXPECT_EQ(g.vertexCount(), 8);

  const std::u16string text = u"ab cdef\nx";
  EXPECT_FLOAT_EQ(g.GetPreferredWidth(text, Settings(12)), 35);  // "ab cdef" unwrapped
  EXPECT_FLOAT_EQ(g.GetPreferredHeight(text, Settings(12)), 40);  // "ab ", "cd", "ef", "x"
  EXPECT_FALSE(g.Populate(std::string_view("a"), [] {
    TextGenerationSettings s;
    s.fontSize = 0;
    return s;
  }()));
}

TEST(Utf16, RoundTripsAndReplacesMalformedInput) {
  EXPECT_EQ(ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80"), std::u16string(u"a\u00e9\U0001F600"));
  EXPECT_EQ(ToUtf8(u"a\u00e9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(ToUtf16("\xC3"), std::u16string(u"\uFFFD"));          // truncated
  EXPECT_EQ(ToUtf16("\xC0\xAF"), std::u16string(u"\uFFFD\uFFFD"));  // overlong
  EXPECT_EQ(ToUtf16("\xED\xA0\x80"), std::u16string(u"\uFFFD\uFFFD\uFFFD"));  // a surrogate
  EXPECT_EQ(ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

}  // namespace
