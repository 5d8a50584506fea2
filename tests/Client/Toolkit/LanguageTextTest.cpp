// The localised label: its text by id, the right-to-left rebuild (shaping, the label's own line
// breaks, reversal, tag repair) and the language switch.
#include <gtest/gtest.h>

#include <chrono>

#include "Client/Toolkit/Language/ClientPreferences.h"
#include "Client/Toolkit/Language/LanguageText.h"
#include "Client/Toolkit/Language/LanguageUtils.h"
#include "Client/Toolkit/Text/ArabicFixer.h"
#include "Client/Toolkit/Text/UnicodeText.h"
#include "Client/Toolkit/TextTestSupport.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/UITestSupport.h"

namespace {

using Client::LanguageText;
using Client::LanguageUtils;
using texttest::Hex;

std::string U8(std::u16string_view s) { return Client::text::ToUtf8(s); }

class Labels : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas("Canvas");
    LanguageUtils::language = LanguageUtils::kUnknown;
  }
  void TearDown() override {
    LanguageUtils::language = LanguageUtils::kUnknown;
    UITest::TearDown();
  }
  // A label of the given width (font size 14: every glyph and space advances 7).
  LanguageText* Label(float width, float height = 200, plat::GameObject* parent = nullptr) {
    plat::GameObject* g = MakeRect("Label", parent ? parent : canvas, 0, 0, width, height, false);
    return g->AddComponent<LanguageText>();
  }
  plat::GameObject* canvas = nullptr;
};

std::u16string Fix(std::u16string_view s) { return Client::ArabicFixer::FixWithoutRtl(s, false, false, false); }
std::u16string Rev(std::u16string_view s) { return Client::ArabicFixer::FixRtl(s, false, false, false); }

TEST_F(Labels, RightToLeftGolden) {
  // Font size 14 in a 70-wide label: ten glyphs a line. The first two lines break softly (their
  // trailing space dropped, LineEnding added), the third ends at the text's own break.
  LanguageText* l = Label(70);
  l->SetText(U8(u"مرحبا <color=#ff0000>بالعالم</color> <href=item>رابط</href> نص\nسطر ثان"));
  ASSERT_TRUE(l->isArabicText);
  const std::u16string want = Rev(Fix(u"مرحبا")) + u"\n" +                                    //
                              u"<color=#ff0000>" + Rev(Fix(u"بالعالم")) + u"</color>\n" +     //
                              Rev(Fix(u"نص")) + u" <href=item>" + Rev(Fix(u"رابط")) + u"</href>\n" +  //
                              Rev(Fix(u"سطر ثان"));
  EXPECT_EQ(Hex(l->DisplayedText()), Hex(want));
  EXPECT_EQ(l->text(), U8(want));
  EXPECT_EQ(l->BaseText(), U8(u"مرحبا <color=#ff0000>بالعالم</color> <href=item>رابط</href> نص\nسطر ثان"));
  // The mesh is the displayed text: one quad per glyph, none for colour tags, spaces and
  // breaks; the link tags are no tags of the toolkit and are drawn as they stand (the link
  // label strips them).
  plat::VertexHelper vh;
  l->PopulateMesh(vh);
  EXPECT_EQ(vh.currentVertCount(), 4 * (5 + 7 + 2 + 4 + 6 + 11 + 7));
  // Without rich text the tags are not repaired: they stay mirrored as the reversal left them.
  LanguageText* plain = Label(1000);
  plain->supportRichText = false;
  plain->SetText(U8(u"مرحبا <color=#ff0000>بالعالم</color>"));
  EXPECT_EQ(Hex(plain->DisplayedText()), Hex(u"<color/>" + Rev(Fix(u"بالعالم")) + u"<#ff0000=color> " + Rev(Fix(u"مرحبا"))));
}

TEST_F(Labels, LinkNamesInRightToLeftLinesAreReorderedAsWritten) {
  // The reordering treats the link name like the line's other characters: "item_1" comes out as
  // "1_item" (kept as the rules say; see the closing note).
  LanguageText* l = Label(500);
  l->SetText(U8(u"نص <href=item_1>رابط</href>"));
  EXPECT_EQ(Hex(l->DisplayedText()), Hex(u"<href=1_item>" + Rev(Fix(u"رابط")) + u"</href> " + Rev(Fix(u"نص"))));
}

TEST_F(Labels, TextsWithoutRightToLeftCharactersAreShownAsTheyAre) {
  LanguageText* l = Label(70);
  const std::string t = "Hello <b>world</b> and more words";
  l->SetText(t);
  EXPECT_FALSE(l->isArabicText);
  EXPECT_EQ(l->text(), t);
  // With AutoArabicByText off the language decides.
  LanguageUtils::language = 1;
  l->SetAutoArabicByText(false);
  EXPECT_TRUE(l->isArabicText);
  EXPECT_TRUE(l->layoutDirty());
  // Nothing right-to-left: lines rebuilt, nothing reversed.
  EXPECT_EQ(l->text(), "Hello\n<b>world</b> and\nmore words");
  LanguageUtils::language = 10;
  l->SetAutoArabicByText(false);
  EXPECT_FALSE(l->isArabicText);
  l->SetAutoArabicByText(true);
  l->SetText(U8(u"سلام"));
  EXPECT_TRUE(l->isArabicText);
}

TEST_F(Labels, PreferredSizesMeasureTheShapedUnreversedText) {
  LanguageText* l = Label(70);
  l->SetText(U8(u"مرحبا <b>بالعالم</b> نص"));
  EXPECT_FLOAT_EQ(l->preferredWidth(), 7.0f * (5 + 1 + 7 + 1 + 2));
  EXPECT_FLOAT_EQ(l->preferredHeight(), 14.0f * 2);
  l->SetText("plain");
  EXPECT_FLOAT_EQ(l->preferredWidth(), 7.0f * 5);
}

TEST_F(Labels, UnpairedTagsAreLoggedAndTheRebuildCompletes) {
  LanguageText* l = Label(500);
  l->SetText(U8(u"نص</b> ب"));
  const std::u16string shown = l->DisplayedText();
  EXPECT_EQ(Hex(shown), Hex(Rev(Fix(u"نص ب"))));  // the stray tag is dropped, the text kept
  EXPECT_EQ(Logged(plat::LogType::Error, "Tag not pair: "), 1);
  l->SetText("</i>left to right");
  EXPECT_EQ(l->DisplayedText(), u"</i>left to right");  // not right-to-left: nothing rebuilt
  EXPECT_EQ(Client::FixRichTextTag(u"</i>left"), u"left");
  EXPECT_EQ(Logged(plat::LogType::Error, "Tag not pair: "), 2);
}

TEST_F(Labels, AMegabyteChatLineIsRebuiltInBoundedTime) {
  // 512 K code units of Arabic words with stray and nested tags, lone surrogates among them.
  std::u16string line;
  const std::u16string parts[] = {u"سلام ", u"<b>", u"</b>", u"<color=#ff0000>", u"</color> ", u"<b/>", u"\xD800 ", u"کتاب "};
  for (std::size_t i = 0; line.size() < (1u << 19); ++i) line += parts[(i * 7) % 8];
  LanguageText* l = Label(300);
  l->SetText(U8(line));
  const auto t0 = std::chrono::steady_clock::now();
  const std::u16string shown = l->DisplayedText();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(60));  // a hang guard, not a speed test
  EXPECT_GT(shown.size(), line.size() / 2);
  EXPECT_LE(Logged(plat::LogType::Error, "Tag not pair: "), 1);
}

TEST(RichTextTags, Repair) {
  struct Row {
    std::u16string in, out;
  };
  const Row rows[] = {
      {u"<color/>ج<#ff0000=color>ب", u"<color=#ff0000>ج</color>ب"},
      {u"<b/>ج<b>ب", u"<b>ج</b>ب"},
      {u"<href/>ج<item=href>ب", u"<href=item>ج</href>ب"},
      {u"<size/>ج<20=size>ب", u"<size=20>ج</size>ب"},
      {u"<i/>ج<i>ب", u"<i>ج</i>ب"},
      // nested tags written again around each block, outermost first
      {Rev(u"ب<b>ج<color=#ff0000>د</color>ه</b>"), u"<b>ه</b><b><color=#ff0000>د</color></b><b>ج</b>ب"},
      // a tag without its marker, or unknown, is kept as it is (and closes with nothing)
      {u"<q/>ج<xr>ب", u"<xr>جب"},
      // left-to-right lines keep their order; tags are written again around every block
      {u"a<b>b</b>c", u"a<b>b</b>c"},
      // a left-to-right block is kept also when empty, so a closing tag at the end leaves one
      {u"a<b>b<i>c</i></b>", u"a<b>b</b><b><i>c</i></b><b></b>"},
      // a tag spanning a line break is closed and opened again
      {u"a<b>b\nc</b>d", u"a<b>b</b>\n<b>c</b>d"},
      // never closed: stays open to the end
      {u"a<b>b\nc", u"a<b>b</b>\n<b>c</b>"},
      {u"", u""},
      {u"\n\n", u"\n\n"},
  };
  for (const Row& r : rows) EXPECT_EQ(Hex(Client::FixRichTextTag(r.in)), Hex(r.out)) << Hex(r.in);
}

TEST(RichTextTags, PatternMatches) {
  std::vector<Client::TagSpan> t;
  Client::FindTags(u"a<b>c<>d<<e>f<g", t);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].pos, 1u);
  EXPECT_EQ(t[0].len, 3u);
  EXPECT_EQ(t[1].pos, 8u);  // "<<e>": the first '<' starts it, "[^>]+" takes "<e"
  EXPECT_EQ(t[1].len, 4u);
  Client::FindTags(u"<\n>", t);
  EXPECT_EQ(t.size(), 1u);
}

TEST(RichTextTags, HostileInputStaysBounded) {
  testsupport::ConsoleCapture console;
  // Deep nesting: the depth is capped, the output stays near the input's size.
  std::u16string deep;
  for (int i = 0; i < 20000; ++i) deep += u"<b>x";
  const std::u16string out = Client::FixRichTextTag(deep);
  EXPECT_LT(out.size(), 16 * deep.size() + 65536);
  EXPECT_TRUE(console.Has(plat::LogType::Warning, "nested deeper than 32"));
  // Many stray closing tags in a long line: one log line, cut short.
  std::u16string stray;
  for (int i = 0; i < 100000; ++i) stray += u"</b>";
  EXPECT_EQ(Client::FixRichTextTag(stray + u"x"), u"x");
  EXPECT_EQ(console.Count(plat::LogType::Error, "Tag not pair: "), 1);
  for (const auto& line : console.Lines(plat::LogType::Error)) EXPECT_LT(line.size(), 4200u);
  // Long open tags over many blocks: the repair gives up and shows the text as it came.
  std::u16string wide;
  for (int i = 0; i < 32; ++i) wide += u"<b" + std::u16string(200, u'x') + u">";
  for (int i = 0; i < 20000; ++i) wide += u"y<q>";
  EXPECT_EQ(Client::FixRichTextTag(wide), wide);
  EXPECT_TRUE(console.Has(plat::LogType::Warning, "too large to repair"));
}

TEST_F(Labels, IdsLanguageSwitchAndInputFields) {
  // No data service here: texts read "Not Found:" + id.
  plat::GameObject* app = plat::GameObject::Create("ClientApp");
  plat::GameObject* root = MakeCanvas("UIRoot", 0, &app->transform());
  LanguageText* shown = Label(500, 100, root);
  LanguageText* other = Label(500, 100, canvas);  // not under the interface root
  shown->SetLanguageId(7);
  other->SetLanguageId(8);
  EXPECT_EQ(shown->BaseText(), "");  // nothing until an update
  Step();                            // enable and start hooks
  EXPECT_EQ(shown->BaseText(), "Not Found:7");
  // As written: showing the id's text ends the bond to the id.
  EXPECT_EQ(shown->languageId(), -1);
  LanguageUtils::SetLanguage(1);
  EXPECT_EQ(LanguageUtils::language, 1);
  // A label with id -1 keeps its text; the update only recomputes the flag.
  shown->SetText("abc");
  shown->SetAutoArabicByText(false);
  LanguageUtils::SetLanguage(10);  // refreshes the labels under ClientApp/UIRoot
  EXPECT_FALSE(shown->isArabicText);
  EXPECT_EQ(shown->BaseText(), "abc");
  LanguageUtils::SetLanguage(1);
  EXPECT_TRUE(shown->isArabicText);
  LanguageUtils::language = 10;
  other->SetAutoArabicByText(false);
  LanguageUtils::SetLanguage(1);
  EXPECT_FALSE(other->isArabicText);  // outside the root: not refreshed

  // A label under an input field loses rich text at its first enable.
  plat::GameObject* field = MakeRect("Field", canvas, 0, 0, 100, 30, false);
  field->AddComponent<plat::InputField>();
  LanguageText* typed = Label(100, 30, field);  // enabled as it is added
  EXPECT_FALSE(typed->supportRichText);
  EXPECT_TRUE(other->supportRichText);
}

TEST_F(Labels, WithoutTheInterfaceRootEveryLoadedLabelIsRefreshed) {
  LanguageText* l = Label(500);
  Step();
  l->SetAutoArabicByText(false);
  LanguageUtils::language = 10;
  LanguageUtils::SetLanguage(1);
  EXPECT_TRUE(l->isArabicText);
  l->gameObject()->SetActive(false);
  LanguageUtils::SetLanguage(10);
  EXPECT_TRUE(l->isArabicText);  // inactive labels are skipped
}

}  // namespace
