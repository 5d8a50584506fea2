// Frame clocks and fixed-step accumulation.
#include <gmock/gmock.h>

#include <cmath>

#include "SceneTestSupport.h"

namespace {

using namespace plat;
using scenetest::SceneTest;

// Checks how a frame's length turns into game time, unscaled time, real time and fixed steps. The
// tests run on a manual clock, which each Step moves on by its dt, so definite values can be
// expected; one test switches to the real clock for a while. The time scale affects game time, and
// through it the fixed steps, but not the other two clocks.
class Clocks : public SceneTest {};

TEST_F(Clocks, ScaledUnscaledAndRealTimeAdvanceWithSteps) {
  EXPECT_EQ(Time::frameCount(), 0);
  Step(1, 0.5f);
  Time::SetTimeScale(0.5f);
  Step(1, 0.5f);
  Time::SetTimeScale(0.0f);  // paused game time
  Step(1, 0.5f);
  EXPECT_EQ(Time::frameCount(), 3);
  // 0.5 at scale 1, 0.25 at scale 0.5 and nothing at scale 0.
  EXPECT_FLOAT_EQ(Time::time(), 0.75f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.5f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.5f);  // manual clock in tests
  Time::AdvanceRealtime(2.0);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 3.5f);
  // AdvanceRealtime moves the real-time clock alone; unscaled time follows frames.
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.5f);
  EXPECT_EQ(Time::realtimeMilliseconds(), 3500);
}

TEST_F(Clocks, RealTimeMillisecondsCountWholeStepsWithoutDrift) {
  for (int i = 0; i < 10; ++i) Step(1, 0.1f);
  EXPECT_EQ(Time::realtimeMilliseconds(), 1000);
  // 0.02f is slightly under 0.02, so cutting each step to whole milliseconds would give 19 and
  // read 1475 in the end instead of 1500.
  for (int i = 0; i < 25; ++i) Step(1, 0.02f);
  EXPECT_EQ(Time::realtimeMilliseconds(), 1500);
  Time::AdvanceRealtime(0.0004);
  EXPECT_EQ(Time::realtimeMilliseconds(), 1500);
  Time::AdvanceRealtime(3.0e9);  // beyond 32 bits of milliseconds
  EXPECT_EQ(Time::realtimeMilliseconds(), 3000000001500LL);
}

TEST_F(Clocks, BadSettingsAreRefused) {
  for (float bad : {-1.0f, NAN, INFINITY}) Time::SetTimeScale(bad);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // Zero is refused here but allowed as a time scale, where it pauses the game.
  for (float bad : {0.0f, -0.02f, NAN}) Time::SetFixedDeltaTime(bad);
  EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_EQ(Logged(LogType::Error, "must be"), 6);
  for (float bad : {-1.0f, NAN, INFINITY}) Step(1, bad);  // a bad step counts as zero
  EXPECT_EQ(Time::frameCount(), 3);
  EXPECT_EQ(Time::unscaledTime(), 0.0f);
}

TEST_F(Clocks, RealClockMovesOnItsOwn) {
  Time::SetManualClock(false);
  const double a = Time::realtimeSinceStartupAsDouble();
  // Spins until the clock gives a new value, since two quick reads can be equal.
  while (Time::realtimeSinceStartupAsDouble() == a) {
  }
  EXPECT_GT(Time::realtimeSinceStartupAsDouble(), a);
  Time::SetManualClock(true);
  const double b = Time::realtimeSinceStartupAsDouble();
  EXPECT_GE(b, a);
  EXPECT_EQ(Time::realtimeSinceStartupAsDouble(), b);
}

class FixedCounter : public Behaviour {
 public:
  std::vector<std::pair<float, float>> seen;  // deltaTime and time inside FixedUpdate
  int updates = 0;
  void FixedUpdate() override {
    EXPECT_TRUE(Time::inFixedTimeStep());
    seen.emplace_back(Time::deltaTime(), Time::time());
  }
  void Update() override {
    ++updates;
    EXPECT_FALSE(Time::inFixedTimeStep());
  }
};

TEST_F(Clocks, FixedStepsAccumulateGameTime) {
  Time::SetFixedDeltaTime(0.25f);
  auto* f = GameObject::Create("f")->AddComponent<FixedCounter>();
  struct Case {
    float dt;
    std::size_t total;
  };
  // 0.1 per frame: a step at the third frame (0.3), then at the fifth (0.5)...
  for (const Case& k : {Case{0.1f, 0}, Case{0.1f, 0}, Case{0.1f, 1}, Case{0.1f, 1}, Case{0.1f, 2}, Case{1.0f, 6}}) {
    // The last case takes the total from 0.5 to 1.5, so a single frame runs four fixed steps to
    // catch up.
    Step(1, k.dt);
    EXPECT_EQ(f->seen.size(), k.total) << "after t=" << Time::unscaledTime();
  }
  EXPECT_FLOAT_EQ(f->seen[0].first, 0.25f);
  EXPECT_FLOAT_EQ(f->seen[0].second, 0.25f);
  EXPECT_FLOAT_EQ(f->seen[5].second, 1.5f);
  EXPECT_FLOAT_EQ(Time::fixedTime(), 1.5f);
  Time::SetTimeScale(0.0f);
  Step(4, 1.0f);
  EXPECT_EQ(f->seen.size(), 6u);  // no game time, no fixed steps
  // Six frames from the cases and four at scale 0: Update runs each frame even when game time
  // stands still.
  EXPECT_EQ(f->updates, 10);
}

}  // namespace
