// The per-frame pass allocates nothing once warm: held and moving presses, zoom steps, and a
// pinch over the interface that ray-casts every frame.
#include "Support/AllocationCounter.h"
#include "InputTestSupport.h"

namespace {

using inputtest::Finger;
using inputtest::InputTest;

class Allocations : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    mgr->eventTouchBeginAction_.Clear();
    mgr->eventTouchMoveAction_.Clear();
    mgr->eventTouchEndAction_.Clear();
    mgr->onTouchBeginAction_.Clear();
    mgr->onTouchMoveAction_.Clear();
    mgr->onTouchEndAction_.Clear();
    mgr->AddTouchEvent(Count(), Count(), Count());
    mgr->AddTouch2DEvent(Count(), Count(), Count());
    mgr->SetTouchZoomEvent(Count(), [this](int, int, float) { ++calls; });
    for (int i = 0; i < 200; ++i) Rect("Item" + std::to_string(i), root, float(i % 20) * 40, 500, 30, 30);
  }
  Tavorine::TouchEvent Count() {
    return [this](int, int) { ++calls; };
  }
  // Runs `frames` queued frames twice over: once to warm up, once counted.
  long Counted(const std::vector<std::vector<Finger>>& frames) {
    for (const auto& f : frames) script->PushTouches(f);
    for (std::size_t i = 0; i < frames.size(); ++i) Pass();
    for (const auto& f : frames) script->PushTouches(f);
    testsupport::StartCountingAllocations();
    for (std::size_t i = 0; i < frames.size(); ++i) Pass();
    return testsupport::StopCountingAllocations();
  }
  long calls = 0;
};

TEST_F(Allocations, SteadyFramesAllocateNothing) {
  std::vector<std::vector<Finger>> press;  // a press on the world, moved every frame, released
  for (int i = 0; i < 30; ++i) press.push_back({{0, {100.0f + float(i) * 12, 100}}});
  press.push_back({});
  press.push_back({});
  EXPECT_EQ(Counted(press), 0);

  std::vector<std::vector<Finger>> zoom;  // a pinch, then its release
  for (int i = 0; i < 30; ++i) zoom.push_back({{0, {100, 100}}, {1, {200.0f + float(i) * 3, 100}}});
  zoom.push_back({});
  zoom.push_back({});
  EXPECT_EQ(Counted(zoom), 0);

  std::vector<std::vector<Finger>> overUI;  // a pinch over interface items: a ray cast each frame
  for (int i = 0; i < 30; ++i) overUI.push_back({{0, {5, 505}}, {1, {15.0f + float(i), 505}}});
  overUI.push_back({});
  overUI.push_back({});
  EXPECT_EQ(Counted(overUI), 0);
  EXPECT_GT(calls, 60);
}

}  // namespace
