/*
 * Checks the scalar helpers with tables of hand-worked values, plus two simulated runs of
 * SmoothDamp. The cases concentrate on where such helpers tend to disagree: ties in rounding,
 * reversed or empty ranges, negative input to wrapping functions, and angles that cross 360. Exact
 * comparison is used where the result should be exact, and a tolerance where rounding can creep
 * in.
 */
#include <gtest/gtest.h>

#include "Platform/Math/Mathf.h"

using plat::Mathf;

// Ties go to the even neighbour, so both 1.5 and 2.5 give 2. Plain rounding away from zero would
// give 3 for the latter.
TEST(Mathf, RoundsHalfToEven) {
  struct Case {
    float in;
    int out;
  } cases[] = {{0.5f, 0},   {1.5f, 2},  {2.5f, 2},  {3.5f, 4},    {-0.5f, 0}, {-1.5f, -2},
               {-2.5f, -2}, {2.49f, 2}, {2.51f, 3}, {-2.51f, -3}, {7.0f, 7}};
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
    EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.out)) << c.in;
  }
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  EXPECT_EQ(Mathf::FloorToInt(2.999f), 2);
  EXPECT_EQ(Mathf::CeilToInt(2.001f), 3);
}

TEST(Mathf, ClampLerpAndInverse) {
  EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(Mathf::Clamp(-1, 0, 3), 0);
  EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
  EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
  // A descending range works too: (3.5 - 4) / (2 - 4) = 0.25. The empty range below gives 0 rather
  // than dividing by zero.
  EXPECT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
  EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
  EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
  // Zero counts as positive, so Sign has no zero result here.
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
  // The curve is t * t * (3 - 2t): 0.0625 * 2.5 = 0.15625 of the way.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 10.0f * 0.15625f);
  EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 3.0f), 10.0f);
}

TEST(Mathf, Approximately) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
  // The tolerance scales with the operands: 0.0005 is accepted at 1000, while 0.00001 is refused
  // at 1. Next to zero it is so small that 1e-30 differs from 0.
  EXPECT_TRUE(Mathf::Approximately(1000.0f, 1000.0005f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(Mathf, RepeatPingPongAndAngles) {
  struct Case {
    float t, len, repeat, pingpong;
  } cases[] = {{0.5f, 2.0f, 0.5f, 0.5f}, {2.5f, 2.0f, 0.5f, 1.5f}, {-0.5f, 2.0f, 1.5f, 0.5f},
               {4.0f, 2.0f, 0.0f, 0.0f}, {3.0f, 2.0f, 1.0f, 1.0f}, {5.0f, 2.0f, 1.0f, 1.0f}};
  // Repeat wraps negative input upwards, so -0.5 with length 2 gives 1.5. PingPong repeats over
  // twice the length and folds back: -0.5 wraps to 3.5, and 2 - |3.5 - 2| = 0.5.
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.len), c.repeat) << c.t;
    EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.len), c.pingpong) << c.t;
  }
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
  // Exactly half a turn is reported as +180, not -180. In the next case 630 wraps to 270, which is
  // shorter as -90.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 540.0f + 90.0f), -90.0f);
  // The result is not wrapped: 350 plus half of the 20 degree difference is 360, not 0.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 0.5f), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
  // When the step covers the remaining 20 degrees, the target is returned as given, so 10 and not
  // 370.
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(Mathf, SmoothDampReachesTargetWithoutOvershoot) {
  float pos = 0.0f, vel = 0.0f, prev = 0.0f;
  // SmoothDamp keeps its speed in vel between calls, so the same variable must be passed on every
  // frame. The 200 frames last about 3.3 seconds, roughly 11 smoothing times.
  for (int i = 0; i < 200; ++i) {
    pos = Mathf::SmoothDamp(pos, 10.0f, vel, 0.3f, 1.0f / 60.0f);
    ASSERT_LE(pos, 10.0f);
    ASSERT_GE(pos, prev);
    prev = pos;
  }
  EXPECT_NEAR(pos, 10.0f, 1e-2f);
  // Speed cap: one second at max speed 2 moves at most 2 units.
  pos = 0.0f, vel = 0.0f;
  // vel is cleared along with pos before this run, since leftover speed would carry into it.
  for (int i = 0; i < 60; ++i) pos = Mathf::SmoothDamp(pos, 100.0f, vel, 0.1f, 1.0f / 60.0f, 2.0f);
  EXPECT_LE(pos, 2.01f);
}

TEST(Mathf, PowersOfTwo) {
  struct Case {
    int in, next, closest;
  } cases[] = {{1, 1, 1}, {2, 2, 2}, {3, 4, 4},          {5, 8, 4},
               {6, 8, 8}, {7, 8, 8}, {1000, 1024, 1024}, {1025, 2048, 1024}};
  // A tie goes up: 6 is 2 away from both 4 and 8 and gives 8, whereas 5 is nearer to 4.
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next) << c.in;
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.in), c.closest) << c.in;
  }
  EXPECT_EQ(Mathf::NextPowerOfTwo(0), 0);
  EXPECT_EQ(Mathf::NextPowerOfTwo(-5), 0);
  // The next power would be 2^31, which does not fit in an int, so the answer is 0, as for
  // negative input.
  EXPECT_EQ(Mathf::NextPowerOfTwo((1 << 30) + 1), 0);
  EXPECT_TRUE(Mathf::IsPowerOfTwo(64));
  EXPECT_FALSE(Mathf::IsPowerOfTwo(0));
  EXPECT_FALSE(Mathf::IsPowerOfTwo(12));
}
