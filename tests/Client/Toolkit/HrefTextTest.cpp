// The rich-text label: links with boxes, underlines and clicks, inline images, emoji.
#include <gtest/gtest.h>

#include "Client/Toolkit/Language/HrefText.h"
#include "Client/Toolkit/Language/LanguageUtils.h"
#include "Client/Toolkit/Text/RichTextMarkup.h"
#include "Client/Toolkit/Text/UnicodeText.h"
#include "Client/Toolkit/TextTestSupport.h"
#include "Platform/UI/UITestSupport.h"

namespace {

using Client::HrefText;
using texttest::Hex;

class Links : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    MakeEventSystem();
    canvas = MakeCanvas("Canvas");
    below = MakeRect("Below", canvas, 0, 0, 800, 600);
    recorder = below->AddComponent<uitest::Recorder>();
    recorder->log = &log;
  }
  void TearDown() override {
    HrefText::EmojiDatas.clear();
    HrefText::funLoadSprite = nullptr;
    UITest::TearDown();
  }
  // A label whose rectangle's lower-left corner sits at (100, 300) on the screen.
  HrefText* Label(float width, float height = 100) {
    plat::GameObject* g = MakeRect("Label", canvas, 100, 300, width, height, false);
    auto* h = g->AddComponent<HrefText>();
    h->onHrefClick().AddListener([this](std::string name) { clicked.push_back(name); });
    return h;
  }
  int Mesh(HrefText* h) {
    plat::VertexHelper vh;
    h->PopulateMesh(vh);
    Step();  // the underlines follow in the next frame
    return vh.currentVertCount();
  }
  plat::Transform* Line(HrefText* h, int n) { return h->transform()->Find("line" + std::to_string(n)); }
  void Click(plat::Vector2 p) {
    Mouse(p, true);
    Mouse(p, false);
  }

  plat::GameObject* canvas = nullptr;
  plat::GameObject* below = nullptr;
  uitest::Recorder* recorder = nullptr;
  uitest::Log log;
  std::vector<std::string> clicked;
};

TEST_F(Links, TheSwordExample) {
  HrefText* h = Label(400);
  h->SetText("<href=item_1><color=#ff0000>Sword</color></href> x2");
  EXPECT_EQ(Mesh(h), 4 * 7);
  EXPECT_EQ(h->outputText(), u"<color=#ff0000>Sword</color> x2");
  ASSERT_EQ(h->hrefInfos().size(), 1u);
  const HrefText::HrefInfo& link = h->hrefInfos()[0];
  EXPECT_EQ(link.name, "item_1");
  EXPECT_EQ(link.startIndex, 0);
  EXPECT_EQ(link.endIndex, 19);
  ASSERT_EQ(link.boxes.size(), 1u);
  const plat::Rect box = link.boxes[0];
  EXPECT_FLOAT_EQ(box.width, 5 * 7.0f);  // five glyphs of advance 7 (font size 14)
  EXPECT_FLOAT_EQ(box.height, 14.0f);
  plat::Transform* line = Line(h, 1);
  ASSERT_NE(line, nullptr);
  auto& rt = static_cast<plat::RectTransform&>(*line);
  EXPECT_EQ(rt.sizeDelta, plat::Vector2(box.width, 2));
  EXPECT_EQ(rt.localPosition(), plat::Vector3(box.x + box.width / 2, box.y - 1, 0));
  EXPECT_EQ(line->gameObject()->GetComponent<plat::Image>()->color, plat::Color(1, 0, 0, 1));
  EXPECT_EQ(Line(h, 2), nullptr);

  // A click on the box raises the link; a click beside it goes to the object below.
  plat::Vector2 local{box.x + box.width / 2, box.y + box.height / 2};
  std::array<plat::Vector3, 4> corners;
  h->rectTransform()->GetWorldCorners(corners);
  const plat::Vector2 origin{corners[0].x + h->rectTransform()->pivot.x * h->rectTransform()->rect().width,
                             corners[0].y + h->rectTransform()->pivot.y * h->rectTransform()->rect().height};
  Click(origin + local);
  EXPECT_EQ(clicked, std::vector<std::string>{"item_1"});
  EXPECT_TRUE(std::find(log.begin(), log.end(), "Below.click") == log.end());
  Click(origin + local + plat::Vector2(200, 0));
  EXPECT_EQ(clicked.size(), 1u);
  EXPECT_TRUE(std::find(log.begin(), log.end(), "Below.click") != log.end());
}

TEST_F(Links, ALinkOverTwoLinesHasTwoBoxesAndUnderlines) {
  HrefText* h = Label(70);  // ten glyphs a line
  h->SetText("see <href=far>the far away</href> land");
  Mesh(h);
  ASSERT_EQ(h->hrefInfos().size(), 1u);
  EXPECT_EQ(h->hrefInfos()[0].boxes.size(), 2u);
  ASSERT_NE(Line(h, 1), nullptr);
  ASSERT_NE(Line(h, 2), nullptr);
  EXPECT_TRUE(Line(h, 1)->gameObject()->activeSelf());
  // Without a colour tag the underline takes the label's colour.
  EXPECT_EQ(Line(h, 1)->gameObject()->GetComponent<plat::Image>()->color, h->color);
  h->SetText("no links here");
  Mesh(h);
  EXPECT_FALSE(Line(h, 1)->gameObject()->activeSelf());
  EXPECT_FALSE(Line(h, 2)->gameObject()->activeSelf());
}

TEST_F(Links, InlineImagesSitOverTheirQuads) {
  std::vector<std::string> loaded;
  HrefText::funLoadSprite = [&](const std::string& name) {
    loaded.push_back(name);
    return std::make_shared<plat::Sprite>(name);
  };
  HrefText* h = Label(400);
  h->SetText("<quad name=smile size=40 width=1 /> hi");
  const int verts = Mesh(h);
  EXPECT_EQ(verts, 4 * 3);
  ASSERT_EQ(h->images().size(), 1u);
  plat::Image* img = h->images()[0].get();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->sprite->name(), "smile");
  EXPECT_EQ(loaded, std::vector<std::string>{"smile"});
  auto* irt = img->rectTransform();
  EXPECT_EQ(irt->sizeDelta, plat::Vector2(40, 40));
  plat::VertexHelper vh;
  h->PopulateMesh(vh);
  std::vector<plat::UIVertex> v;
  for (int i = 0; i < vh.currentVertCount(); ++i) {
    plat::UIVertex x;
    vh.PopulateUIVertex(x, i);
    v.push_back(x);
  }
  // The quad's own glyph collapsed to its top-left corner; the image is centred half its size up
  // and right of the quad's lower left vertex.
  EXPECT_EQ(v[1].position, v[0].position);
  EXPECT_EQ(v[2].position, v[0].position);
  EXPECT_EQ(v[3].position, v[0].position);
  EXPECT_EQ(loaded.size(), 1u);  // the same sprite is not loaded again
  // A text without quads hides the pooled image.
  h->SetText("plain");
  Mesh(h);
  EXPECT_FALSE(img->enabled());
  // A new label whose pool is filled from its children takes no underline for an image.
  HrefText* other = Label(400);
  other->SetText("<href=a>link</href>");
  Mesh(other);
  ASSERT_NE(Line(other, 1), nullptr);
  other->SetText("<quad name=smile size=20 width=1 />");
  Mesh(other);
  ASSERT_EQ(other->images().size(), 1u);
  EXPECT_NE(other->images()[0].get()->gameObject()->name(), "line1");
}

TEST_F(Links, ExplicitBreaksAreKeptNotDoubled) {
  HrefText* h = Label(70);
  h->SetText("first\nsecond line wraps here");
  Mesh(h);
  EXPECT_EQ(h->outputText(), u"first\nsecond line wraps here");
  // Drawn with "first", "second", "line wraps", "here": one break each, none doubled.
  EXPECT_EQ(Mesh(h), 4 * (5 + 6 + 4 + 5 + 4));
}

TEST_F(Links, Emoji) {
  EXPECT_EQ(Hex(HrefText::ConvertStringToUnicode(u"1f600")), Hex(u"\U0001F600"));
  EXPECT_EQ(Hex(HrefText::ConvertStringToUnicode(u"1f1e8_1f1f3")), Hex(u"\U0001F1E8\U0001F1F3"));
  EXPECT_EQ(HrefText::ConvertStringToUnicode(u"263a"), u"\u263A");
  EXPECT_EQ(HrefText::ConvertStringToUnicode(u"zz_110000_d800"), u"");  // no code points: left out
  HrefText::AddEmojiData(u"1f600", u"smile");
  HrefText::AddEmojiData(u"263a", u"");  // no image: the code itself
  HrefText::AddEmojiData(u"1f600", u"grin");  // again: replaces
  HrefText* h = Label(400);
  h->fontSize = 30;
  EXPECT_EQ(h->ConvertToEmojiText(u"a\U0001F600b\u263A"),
            u"a<quad name=grin size=30 width=1 />b<quad name=263a size=30 width=1 />");
  EXPECT_EQ(h->ConvertToEmojiText(u"\xD83D"), u"\xD83D");  // a lone surrogate is copied
}

TEST(RichTextMarkup, PatternsAsTheRegularExpressionsMatch) {
  std::vector<Client::HrefMatch> h;
  const std::u16string s = u"a<href=x>b</href><href=y z>c</href><href=w>d\ne</href><href=>q</href><href=u>";
  Client::FindHrefs(s, h);
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(s.substr(h[0].nameStart, h[0].nameLen), u"x");
  EXPECT_EQ(s.substr(h[0].contentStart, h[0].contentLen), u"b");
  // "<href=y z>" (a space in the name) and "<href=>" are no links; "<href=u>" is never closed.
  EXPECT_EQ(s.substr(h[1].nameStart, h[1].nameLen), u"w");
  EXPECT_EQ(s.substr(h[1].contentStart, h[1].contentLen), u"d\ne");
  std::vector<Client::QuadMatch> q;
  Client::FindQuads(u"<quad name=a size=1 b size=2.5% width=.5 /><quad name=x size=1. width=1 />", q);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].name, u"a size=1 b");  // the lazy name grows until the rest matches
  EXPECT_EQ(q[0].size, u"2.5%");
  EXPECT_EQ(q[0].width, u".5");
  std::u16string_view c;
  ASSERT_TRUE(Client::FirstHrefColor(u"<href=a>x</href><href=b><color=#00ff00>y", c));
  EXPECT_EQ(c, u"#00ff00");
  ASSERT_TRUE(Client::FirstColorContent(u"<color=>q<color=red>text</color>", c));
  EXPECT_EQ(c, u"q<color=red>text");
}

}  // namespace
