// The frame timer of the cartoon image.
#include <gtest/gtest.h>

#include "Client/Toolkit/Masks/CartoonImage.h"
#include "Platform/Scene/Time.h"
#include "Platform/UI/UITestSupport.h"

namespace {

using namespace plat;
using Cartoon = uitest::UITest;

TEST_F(Cartoon, TicksEveryFrameRateSecondsShowingTheFirstFrame) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* g = MakeRect("Anim", canvas, 0, 0, 10, 10, false);
  auto* img = g->AddComponent<Client::CartoonImage>();
  auto a = std::make_shared<Sprite>("a", Rect{0, 0, 64, 32});
  auto b = std::make_shared<Sprite>("b");
  img->SetSprites({a, b});
  img->SetFps(10);
  EXPECT_FLOAT_EQ(img->frameRate, 0.1f);
  img->SetAlwaysSetNativeSize(true);
  img->SetIndex(3);
  EXPECT_EQ(img->GetIndex(), 0);
  img->sprite = b;
  Step(3);  // 0.05 s: no tick yet
  EXPECT_EQ(img->sprite, b);
  Step(5);
  EXPECT_EQ(img->sprite, a);
  EXPECT_EQ(static_cast<RectTransform&>(g->transform()).sizeDelta, Vector2(64, 32));
  // Switched off: no more ticks; switching on restarts the timer from now.
  img->sprite = b;
  img->SetSwitch(false);
  Step(20);
  EXPECT_EQ(img->sprite, b);
  img->SetSwitch(true);
  EXPECT_FLOAT_EQ(img->lastTime, Time::time());
  // No frames: nothing happens.
  img->SetSprites({});
  Step(20);
  EXPECT_EQ(img->sprite, b);
}

}  // namespace
