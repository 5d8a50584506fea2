// ClientUtils on widgets: children shown by count, layout sizes, animation lengths, the object
// printer, texts cut to their label, colours, and the camera screenshot written as a PNG.
#include <gtest/gtest.h>

#include "Client/Toolkit/Images/ImageUtil.h"
#include "Client/Toolkit/Images/Texture.h"
#include "Client/Toolkit/Language/LanguageText.h"
#include "Client/Toolkit/Masks/PolygonImage.h"
#include "Client/World/ClientUtils.h"
#include "Client/World/Common.h"
#include "Client/LanguageTable.h"
#include "Platform/Animation/Animator.h"
#include "Platform/Render/RenderTexture.h"
#include "Platform/Render/SpriteRenderer.h"
#include "Platform/UI/LayoutElement.h"
#include "Platform/UI/LayoutGroup.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "Support/TempDir.h"
#include "WorldTestSupport.h"

namespace {

using Client::ClientUtils;

using Widgets = worldtest::WorldTest;

// Builds small widget trees, runs the ClientUtils helpers on them, and checks what is left on the
// components. Each test makes its own objects through the shared Widgets fixture, which also
// supplies the captured console and the camera. Tests often call one helper several times on the
// same object, so a later check can depend on the state an earlier call left. Null arguments are
// passed as well and must return quietly, except in the screenshot test, where bad arguments must
// also log an error.
plat::RectTransform& Rect(plat::GameObject* g) { return static_cast<plat::RectTransform&>(g->transform()); }

TEST_F(Widgets, ShowChildEnablesTheFirstCountAndSkipsChildrenWithout) {
  plat::GameObject* row = plat::GameObject::CreateWith<plat::RectTransform>("row");
  std::vector<plat::Image*> images;
  for (int i = 0; i < 4; ++i) {
    plat::GameObject* c = plat::GameObject::CreateWith<plat::RectTransform>("c" + std::to_string(i), &row->transform());
    // Child 2 gets no Image, so the vector holds those of children 0, 1 and 3, and images[2]
    // belongs to the last child.
    if (i != 2) images.push_back(c->AddComponent<plat::Image>());
  }
  ClientUtils::ShowChild<plat::Image>(&row->transform(), 2);
  EXPECT_TRUE(images[0]->enabled());
  EXPECT_TRUE(images[1]->enabled());
  EXPECT_FALSE(images[2]->enabled());  // the fourth child: index 3
  // A count above the four children is accepted. It also switches on the Image the previous call
  // had switched off, so a call sets the state both ways.
  ClientUtils::ShowChild<plat::Image>(&row->transform(), 10);
  EXPECT_TRUE(images[2]->enabled());
  ClientUtils::ShowChild<plat::Image>(&row->transform(), 0);
  for (auto* i : images) EXPECT_FALSE(i->enabled());
  ClientUtils::ShowChild<plat::Image>(nullptr, 1);
}

TEST_F(Widgets, PreferredSizeFollowsEachAxisFitMode) {
  plat::GameObject* box = plat::GameObject::CreateWith<plat::RectTransform>("box");
  auto* le = box->AddComponent<plat::LayoutElement>();
  le->m_MinWidth = 30, le->m_PreferredWidth = 80, le->m_MinHeight = 10, le->m_PreferredHeight = 40;
  auto* fitter = box->AddComponent<plat::ContentSizeFitter>();
  // The two axes use different modes on purpose: the width must come from the minimum (30) and the
  // height from the preferred size (40).
  fitter->horizontalFit = plat::ContentSizeFitter::FitMode::MinSize;
  fitter->verticalFit = plat::ContentSizeFitter::FitMode::PreferredSize;
  EXPECT_EQ(ClientUtils::GetPreferredSize(fitter), plat::Vector2(30, 40));
  EXPECT_EQ(Rect(box).sizeDelta, plat::Vector2(30, 40));  // rebuilt now
  // An unconstrained axis reports the preferred width, 80, and not the 30 the rect received from
  // the previous rebuild.
  fitter->horizontalFit = plat::ContentSizeFitter::FitMode::Unconstrained;
  EXPECT_EQ(ClientUtils::GetPreferredSize(fitter), plat::Vector2(80, 40));
  EXPECT_EQ(ClientUtils::GetPreferredSize(nullptr), plat::Vector2(0, 0));
  // UIReLayout lays a group out now.
  auto* group = box->AddComponent<plat::HorizontalLayoutGroup>();
  group->childControlWidth = false;
  plat::GameObject* child = plat::GameObject::CreateWith<plat::RectTransform>("child", &box->transform());
  // A position no layout would give this child, so a different one proves the group was laid out
  // during the call, without a frame step.
  Rect(child).anchoredPosition = {999, 999};
  ClientUtils::UIReLayout(group);
  EXPECT_NE(Rect(child).anchoredPosition, plat::Vector2(999, 999));
}

TEST_F(Widgets, AnimationLengthsByNameAndIndex) {
  auto controller = std::make_shared<plat::AnimatorController>("panel");
  auto open = std::make_shared<plat::AnimationClip>("open", 0.5f);
  auto close = std::make_shared<plat::AnimationClip>("close", 0.25f);
  controller->AddState("Open", open);
  controller->AddState("Close", close);
  controller->AddState("Reopen", open);  // a clip used twice is listed once
  auto* animator = plat::GameObject::Create("panel")->AddComponent<plat::Animator>();
  animator->SetController(controller);
  // The lookup is by clip name, "close" in lower case, while PlayUIAnimation further down takes
  // the state name, "Close".
  EXPECT_FLOAT_EQ(ClientUtils::GetAnimationLength(animator, "close"), 0.25f);
  EXPECT_FLOAT_EQ(ClientUtils::GetAnimationLength(animator, "none"), 0.0f);
  // Clips are numbered in the order their states were added: open is 0 and close is 1.
  EXPECT_FLOAT_EQ(ClientUtils::GetAnimationLength(animator, 1), 0.25f);
  // Three states share two clips, so index 2 is the first one out of range. If the reused clip
  // were listed again, this would give 0.5.
  EXPECT_FLOAT_EQ(ClientUtils::GetAnimationLength(animator, 2), 0.0f);  // the clip count
  EXPECT_FLOAT_EQ(ClientUtils::GetAnimationLength(animator, -1), 0.0f);
  EXPECT_FLOAT_EQ(ClientUtils::GetAnimationLength(nullptr, 0), 0.0f);
  // An animator that never got a controller has no clips to search and answers 0, as a null one
  // does.
  EXPECT_FLOAT_EQ(ClientUtils::GetAnimationLength(plat::GameObject::Create("bare")->AddComponent<plat::Animator>(), 0), 0.0f);
  ClientUtils::PlayUIAnimation(animator, "Close");
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Close"));
}

TEST_F(Widgets, PrintWritesTheNameAndTheObjectAsJson) {
  // A null value writes no line at all, not even its name.
  ClientUtils::Print(plat::Value(), "nothing");
  EXPECT_EQ(console->Lines().size(), 0u);
  // One item for each form the writer has to handle: an integer, a fraction, a quote to escape, a
  // vector written as an object, and NaN, which JSON cannot express and which becomes null.
  std::vector<plat::Value> items{plat::Value(1), plat::Value(2.5), plat::Value(std::string("a\"b")),
                                 plat::Value(plat::Vector2(1, 2)), plat::Value(std::nan(""))};
  ClientUtils::Print(plat::Value::Map({{plat::Value(std::string("k")), plat::Value::List(items)}}), "list");
  EXPECT_EQ(Logged(plat::LogType::Log, R"(list  {"k":[1,2.5,"a\"b",{"x":1.0,"y":2.0},null]})"), 1);
  auto* img = plat::GameObject::CreateWith<plat::RectTransform>("icon")->AddComponent<Client::PolygonImage>();
  img->assetName = "icon_a";
  // Only two fields are searched for, so the test does not depend on the order or number of the
  // component's other fields.
  const std::string json = ClientUtils::ToJson(plat::Value(img->Handle<Client::PolygonImage>()));
  EXPECT_NE(json.find(R"("assetName":"icon_a")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("raycastTarget":true)"), std::string::npos) << json;
}

TEST_F(Widgets, FormatBeyondTextCutsByThreeUntilTheTextFits) {
  // Supplies the pattern that puts the dots after the shortened text; a text that fits at once is
  // shown without it.
  clienttest::LanguageTable texts({{300250, "{0}..."}});
  auto* label = plat::GameObject::CreateWith<plat::RectTransform>("label")->AddComponent<Client::LanguageText>();
  label->fontSize = 20;  // 10 units a character
  // The 80 units left in the second row are eight characters. At width 90 they would leave only 10
  // to spare, so three more go and five remain. The last row has five characters of three bytes
  // each: 50 units drop to 20, leaving exactly 15, which shows that the cut counts characters and
  // not bytes.
  struct Case {
    float width;
    const char* content;
    const char* shown;
  } cases[] = {
      {100, "abc", "abc"},                            // fits at once: unchanged
      {100, "abcdefghijklmnopqrst", "abcdefgh..."},   // 200 -> 170 -> 140 -> 110 -> 80
      {95, "abcdefghijklmnopqrst", "abcdefgh..."},    // 15 to spare: no further cut
      {90, "abcdefghijklmnopqrst", "abcde..."},       // under 15 to spare: once more
      {0, "abcdefghijklmnopqrst", "..."},             // never fits: ends with nothing left
      {-50, "ab", "..."},
      {35, "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6\xE4\xB8\xB2", "\xE4\xB8\xAD\xE6\x96\x87..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    // The width must be set before the call because the text is measured against it. The label is
    // reused, so each row also replaces the text of the row before.
    Rect(label->gameObject()).sizeDelta = {c.width, 30};
    ClientUtils::FormatBeyondText(label, c.content);
    EXPECT_EQ(label->BaseText(), c.shown);
  }
}

TEST_F(Widgets, ColoursFromTextsAndValues) {
  auto* text = plat::GameObject::CreateWith<plat::RectTransform>("t")->AddComponent<plat::Text>();
  ClientUtils::TextSetColor(text, "#FF000080");
  // Compared as bytes because hex 80 is 128 of 255, which has no exact float value.
  EXPECT_EQ(plat::Color32(text->color), plat::Color32(255, 0, 0, 128));
  ClientUtils::TextSetColor(text, plat::Color(0, 1, 0, 1));
  EXPECT_EQ(text->color, plat::Color(0, 1, 0, 1));
  ClientUtils::TextSetColor(text, "not a colour");  // applied as clear, not reported
  EXPECT_EQ(text->color, plat::Color(0, 0, 0, 0));
  auto* img = plat::GameObject::CreateWith<plat::RectTransform>("i")->AddComponent<Client::PolygonImage>();
  // Six digits carry no alpha, and the colour comes out fully opaque.
  ClientUtils::ImageSetColor(img, "#0000FF");
  EXPECT_EQ(img->color, plat::Color(0, 0, 1, 1));
  auto* r = plat::GameObject::Create("s")->AddComponent<plat::SpriteRenderer>();
  ClientUtils::ImageSetColor(r, "#00FF00");
  EXPECT_EQ(r->color, plat::Color(0, 1, 0, 1));
  ClientUtils::TextSetColor(nullptr, "#FFFFFF");
  // The cast picks the overload, since a bare nullptr would fit both the image and the sprite
  // renderer version.
  ClientUtils::ImageSetColor(static_cast<Client::PolygonImage*>(nullptr), "#FFFFFF");
}

TEST_F(Widgets, ScreenShotReadsTheRenderBackIntoAPng) {
  plat::Camera* cam = MakeCamera({0, 100, 0});
  cam->backgroundColor = {1.0f, 0.5f, 0.0f, 1.0f};
  // The width of 8.7 is kept in the sprite's rect but cut to 8 whole pixels for the texture. The
  // negative x makes the region begin outside the render target.
  auto sprite = Client::Common::ScreenShot(cam, {-2, 0}, {8.7f, 4}, 0);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name().rfind("Screenshot_", 0), 0u);
  EXPECT_EQ(sprite->rect, plat::Rect(0, 0, 8.7f, 4));
  EXPECT_EQ(sprite->pivot, plat::Vector2(0, 0));
  EXPECT_EQ(cam->targetTexture, nullptr);  // the target is let go at once
  EXPECT_EQ(plat::RenderTexture::active(), nullptr);
  EXPECT_EQ(Client::Common::rt, nullptr);
  auto texture = std::dynamic_pointer_cast<Client::Texture>(sprite->texture);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->format(), Client::Texture::Format::RGB24);
  ASSERT_EQ(texture->width(), 8);
  ASSERT_EQ(texture->height(), 4);
  // Written and read back as a real PNG file.
  testsupport::TempDir dir;
  const std::string path = (dir / "shot.png").string();
  ASSERT_TRUE(Client::ImageUtil::SaveImageFile(path, texture));
  auto back = Client::ImageUtil::ReadFromFile(path, false);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->width(), 8);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      // The region starts two pixels left of the target: those read black.
      const plat::Color32 want = x < 2 ? plat::Color32(0, 0, 0, 255) : plat::Color32(255, 128, 0, 255);
      // The background's 0.5 green is 127.5 of 255 and is stored as 128. Alpha reads 255
      // everywhere because the RGB24 texture holds none.
      EXPECT_EQ(back->GetPixel32(x, y), want) << x << "," << y;
    }
  EXPECT_EQ(Client::Common::ScreenShot(nullptr, {0, 0}, {4, 4}, 0), nullptr);
  EXPECT_EQ(Client::Common::ScreenShot(cam, {0, 0}, {0, 4}, 0), nullptr);
  // NaN fails every ordered comparison, so a plain test for a size of zero or less would let it
  // through.
  EXPECT_EQ(Client::Common::ScreenShot(cam, {0, 0}, {std::nanf(""), 4}, 0), nullptr);
  // The three refused calls log one error each, and the successful shot above logs none.
  EXPECT_EQ(Logged(plat::LogType::Error, "Common.ScreenShot"), 3);
}

}  // namespace
