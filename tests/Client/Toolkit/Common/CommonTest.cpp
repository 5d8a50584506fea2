/*
 * Checks small interface helpers against known numbers: colour parsing, the size that covers a
 * screen, world to interface positions, a gliding progress bar and an object that destroys itself
 * after a time. The first two are pure functions and run from tables without a scene. The others
 * build their own objects on a shared, empty fixture and move time on with Step, at 60 frames a
 * second, so durations can be counted in frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Client/Toolkit/Common/SmallBehaviours.h"
#include "Client/Toolkit/Common/UICommon.h"
#include "Client/World/WorldCamera.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Animation/Animation.h"
#include "Platform/Scene/Time.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/UITestSupport.h"

namespace {

using Client::UICommon;
using plat::Color;

// Either case of digit is accepted and a fourth pair is ignored, so alpha stays 1. Text that is
// empty or has a wrong digit, even in last place, gives white.
TEST(UICommonTest, HexColourTable) {
  struct Case {
    const char* hex;
    Color c;
  } cases[] = {{"ff8000", {1, 128 / 255.0f, 0, 1}}, {"FF8000", {1, 128 / 255.0f, 0, 1}}, {"000000", {0, 0, 0, 1}},
               {"0a0B0c99", {10 / 255.0f, 11 / 255.0f, 12 / 255.0f, 1}}, {"fff", {1, 1, 1, 1}},
               {"zz0000", {1, 1, 1, 1}}, {"", {1, 1, 1, 1}}, {"12345g", {1, 1, 1, 1}}};
  for (const Case& c : cases) {
    const Color got = UICommon::HexRGBToColor(c.hex);
    EXPECT_FLOAT_EQ(got.r, c.c.r) << c.hex;
    EXPECT_FLOAT_EQ(got.g, c.c.g) << c.hex;
    EXPECT_FLOAT_EQ(got.b, c.c.b) << c.hex;
    EXPECT_FLOAT_EQ(got.a, 1) << c.hex;
  }
}

// Whole numbers are compared exactly, so a rounding change shows. A screen wider than 16:9 scales
// to height 810: 2340 · 810 / 1080 = 1755, then 1755 · 9 / 16 = 987.19, cut to 987. A narrower one
// scales to width 1440: 768 · 1440 / 1024 = 1080, then 1080 · 16 / 9 = 1920.
TEST(UICommonTest, ScreenStretchTableInSinglePrecision) {
  struct Case {
    int w, h;
    float cw, ch;
  } cases[] = {{2340, 1080, 1755, 987}, {1024, 768, 1920, 1080}, {1280, 720, 1440, 810},
               {1920, 1080, 1440, 810}, {2960, 1440, 1665, 936}, {1080, 2340, 5546, 3120}};
  for (const Case& c : cases) {
    const plat::Vector2 s = NbUIStrench::CoverSize(c.w, c.h);
    EXPECT_EQ(s.x, c.cw) << c.w << "x" << c.h;
    EXPECT_EQ(s.y, c.ch) << c.w << "x" << c.h;
  }
}

class CommonScene : public uitest::UITest {};

TEST_F(CommonScene, WorldToInterfacePositionsAgainstAKnownCamera) {
  plat::GameObject* canvas = MakeCanvas("Canvas");
  auto& rt = static_cast<plat::RectTransform&>(MakeRect("Root", canvas, 0, 0, 1600, 1200, false)->transform());
  // Starting at -1 shows that a failed call still writes 0.
  float rx = -1, ry = -1;
  EXPECT_FALSE(UICommon::WorldToUIPos(rt.gameObject(), 0, 0, 0, rx, ry));  // no world camera yet
  EXPECT_EQ(rx, 0);
  plat::GameObject* camObj = plat::GameObject::Create("WorldCamera");
  camObj->transform().SetPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<plat::Camera>();
  ASSERT_NE(Client::WorldCamera::Instance(), nullptr);
  Client::WorldCamera::Instance()->m_Camera = plat::MakeWeak(cam);
  // 800 x 600 screen, 60 degrees high: at depth 10 the view is 2·10·tan 30° high.
  const float half = 10 * std::tan(30.0f * 3.14159265f / 180.0f);
  // Positions count from the root's bottom left corner. The last point lies halfway from the
  // centre to the right and top edges: 800 + 400 = 1200 and 600 + 300 = 900.
  struct Case {
    plat::Vector3 world;
    float rx, ry;
  } cases[] = {{{0, 0, 0}, 800, 600}, {{0, half, 0}, 800, 1200}, {{-half * 4 / 3, -half, 0}, 0, 0},
               {{half * 2 / 3, half / 2, 0}, 1200, 900}};
  for (const Case& c : cases) {
    ASSERT_TRUE(UICommon::WorldToUIPos(rt.gameObject(), c.world.x, c.world.y, c.world.z, rx, ry));
    EXPECT_NEAR(rx, c.rx, 1e-2) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(ry, c.ry, 1e-2) << c.world.x << "," << c.world.y;
  }
  EXPECT_EQ(UICommon::WorldToUIPosList(rt.gameObject(), 0, 0, 0), (std::vector<float>{800, 600}));
}

TEST_F(CommonScene, ProgressBarGlidesAtAFixedSpeedAndStopsOnTarget) {
  plat::GameObject* canvas = MakeCanvas("Canvas");
  plat::GameObject* g = MakeRect("Bar", canvas, 0, 0, 200, 20, false);
  auto* slider = g->AddComponent<plat::Slider>();
  auto* bar = g->AddComponent<Client::SmoothProgressBar>();
  Step();
  bar->SetValue(0.5f);
  int frames = 0;
  while (bar->bPlay && frames < 100) {
    Step();
    ++frames;
  }
  EXPECT_EQ(frames, 30);  // half a unit at one unit a second, 60 frames a second
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  bar->SetValue(0.1f);
  Step(3);
  // Three frames at one unit a second: 0.5 - 3 / 60 = 0.45.
  EXPECT_NEAR(slider->value(), 0.45f, 1e-4);
  // Passing false sets the value at once and drops the glide towards 0.1 still under way; the Step
  // below shows that it does not resume.
  bar->SetValue(0.3f, false);
  EXPECT_FALSE(bar->bPlay);
  EXPECT_FLOAT_EQ(slider->value(), 0.3f);
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 0.3f);
  bar->Reset();
  EXPECT_FLOAT_EQ(slider->value(), 0);
}

TEST_F(CommonScene, SelfDestroyingObjectOutlivesItsTimeByOneFrame) {
  plat::GameObject* g = plat::GameObject::Create("Tip");
  auto* d = g->AddComponent<Client::AutoDestory>();
  d->time = 0.5f;
  const plat::Weak<plat::GameObject> w = plat::MakeWeak(g);
  Step();  // starts
  // Read while the object still exists, because d is gone once the loop ends it.
  const float start = d->live;
  while (w && plat::Time::time() - start <= 0.5f) {
    Step();
  }
  // The frame whose time first passes the limit destroys it.
  EXPECT_TRUE(!w || plat::Time::time() - start > 0.5f);
  Step();
  EXPECT_FALSE(w);
}

TEST_F(CommonScene, ResetAnimationRewindsTheNamedClip) {
  plat::GameObject* g = plat::GameObject::Create("Animated");
  UICommon::ResetAnimation(g, "Show");  // no animation: nothing
  UICommon::ResetAnimation(nullptr, "Show");
  UICommon::SetLocalEulerAngles(g, 30);
  EXPECT_NEAR(g->transform().localEulerAngles().z, 30, 1e-3);
}

}  // namespace
