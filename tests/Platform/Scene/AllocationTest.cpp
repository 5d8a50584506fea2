// A steady-state frame allocates nothing.
#include <gtest/gtest.h>

#include "Platform/Base/MainThread.h"
#include "SceneTestSupport.h"
#include "Support/AllocationCounter.h"

namespace {

using namespace plat;
using scenetest::SceneTest;

// Fills a scene with 200 spinning objects, routines, timers, a delayed destroy and a frame-start
// callback, lets ten frames settle the buffers, then checks that fifty more frames make no heap
// allocation. The counts at the end show that this work was still live while it was measured. A
// second test checks that the counter does notice an allocation, so that a zero carries meaning.
class Allocations : public SceneTest {};

struct Spinner : Behaviour {
  float angle = 0;
  void Update() override { transform()->Rotate({0, angle += Time::deltaTime(), 0}); }
  void LateUpdate() override { angle *= 0.5f; }
  void FixedUpdate() override { angle += 1; }
};

Routine Waiting(float seconds) {
  for (;;) {
    co_await WaitForSeconds{seconds};
    co_await NextFrame{};
  }
}

TEST_F(Allocations, SteadyFramesAllocateNothing) {
  for (int i = 0; i < 200; ++i) {
    GameObject* g = GameObject::Create("g" + std::to_string(i));
    auto* s = g->AddComponent<Spinner>();
    // 20 of the 200 objects get a routine: ten wake again every few frames, ten sleep past the end
    // of the test.
    if (i % 10 == 0) s->StartRoutine(Waiting(i % 20 == 0 ? 0.05f : 100.0f));  // some resume, some wait
  }
  Timers::After(1000.0f, [] {});
  Timers::Every(1000.0f, 1000.0f, [] {});
  Destroy(GameObject::Find("g1"), 1000.0f);
  int starts = 0;
  PlayerLoop::AddFrameStart([](void* n) { ++*static_cast<int*>(n); }, &starts);
  Step(10, 0.02f);  // warm up: starts, first joins, vector capacities
  ASSERT_FALSE(HasFailure());
  testsupport::StartCountingAllocations();
  for (int i = 0; i < 50; ++i) PlayerLoop::Step(0.02f);
  EXPECT_EQ(testsupport::StopCountingAllocations(), 0);
  EXPECT_EQ(Routines::Count(), 20u);
  EXPECT_EQ(Timers::Count(), 2u);
  // 10 warm-up frames plus 50 counted ones.
  EXPECT_EQ(starts, 60);
}

TEST_F(Allocations, TheCounterSeesAllocations) {
  testsupport::StartCountingAllocations();
  auto p = std::make_unique<int>(1);
  EXPECT_GE(testsupport::StopCountingAllocations(), 1);
}

}  // namespace
