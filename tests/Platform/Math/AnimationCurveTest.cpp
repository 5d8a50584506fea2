/*
 * Evaluates keyframe curves against values worked out by hand and edits their keys, checking the
 * index each edit returns. Between two keys the curve is a cubic Hermite segment using the left
 * key's out-tangent and the right key's in-tangent. Outside the keys, the pre and post wrap modes
 * first map the time back into range. The edge cases are infinite tangents, extreme times, and
 * curves with one key or none.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Math/AnimationCurve.h"
#include "Platform/Math/Mathf.h"
#include "Support/AllocationCounter.h"

using namespace plat;

namespace {
const float kInf = Mathf::Infinity;

// Out-tangent 2 at t=0, in-tangent -1 at t=2, then a flat segment up to (3, 4).
AnimationCurve HandCurve() {
  // The fields are time, value, in-tangent and out-tangent.
  return AnimationCurve({Keyframe{0, 0, 0, 2}, Keyframe{2, 1, -1, 0}, Keyframe{3, 4, 0, 0}});
}
}  // namespace

TEST(AnimationCurve, HermiteMatchesHandComputedTable) {
  AnimationCurve c = HandCurve();
  // Segment [0, 2]: m0 = 2 * 2, m1 = -1 * 2, values 0 and 1.
  struct Case {
    // Tangents are scaled by the segment length. At t = 0.5, a quarter of the way through [0, 2],
    // the start tangent gives 4 * 0.140625, the end value 0.15625 and the end tangent -2 *
    // -0.046875, which makes 0.8125.
    float t, v;
  } cases[] = {{0, 0}, {0.5f, 0.8125f}, {1, 1.25f}, {1.5f, 1.3125f}, {2, 1}, {2.5f, 2.5f}, {3, 4}, {2.25f, 1.46875f}};
  for (const auto& k : cases) EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-5f) << k.t;
}

TEST(AnimationCurve, KeysAreSortedAndEditable) {
  AnimationCurve c({Keyframe{2, 20}, Keyframe{0, 0}, Keyframe{1, 10}, Keyframe{1, 99}});
  ASSERT_EQ(c.length(), 3);
  EXPECT_EQ(c[1].value, 10.0f);  // the first of two keys at one time wins
  // The new key goes in by time, between 1 and 2, so its index is 2. A second key at the same time
  // is refused with -1.
  EXPECT_EQ(c.AddKey(1.5f, 15), 2);
  EXPECT_EQ(c.AddKey(1.5f, 16), -1);
  EXPECT_EQ(c.length(), 4);
  // Moving a key can change its index: the key from time 0 lands at time 3, behind 1, 1.5 and 2,
  // and 3 is returned.
  EXPECT_EQ(c.MoveKey(0, Keyframe{3, 30}), 3);
  EXPECT_EQ(c[0].time, 1.0f);
  EXPECT_EQ(c[3].value, 30.0f);
  EXPECT_EQ(c.MoveKey(0, Keyframe{2, 0}), -1);  // would collide with the key at 2
  EXPECT_EQ(c[0].time, 1.0f);
  EXPECT_EQ(c.MoveKey(7, Keyframe{}), -1);
  EXPECT_TRUE(c.RemoveKey(0));
  EXPECT_FALSE(c.RemoveKey(9));
  EXPECT_FALSE(c.RemoveKey(-1));
  EXPECT_EQ(c.length(), 3);
  EXPECT_EQ(c[0].time, 1.5f);
}

TEST(AnimationCurve, WrapModes) {
  AnimationCurve c = AnimationCurve::Linear(0, 0, 2, 4);
  struct Case {
    WrapMode mode;
    // The curve is 2 * t on [0, 2]. Loop takes -0.5 to 1.5 and so gives 3; PingPong reflects -0.5
    // to 0.5 and gives 1.
    float t, v;
  } cases[] = {{WrapMode::ClampForever, -1, 0}, {WrapMode::ClampForever, 5, 4}, {WrapMode::Clamp, 5, 4},
               {WrapMode::Once, -3, 0},         {WrapMode::Default, 9, 4},      {WrapMode::Loop, 3, 2},
               {WrapMode::Loop, -0.5f, 3},      {WrapMode::Loop, 4.5f, 1},      {WrapMode::PingPong, 3, 2},
               {WrapMode::PingPong, 2.5f, 3},   {WrapMode::PingPong, -0.5f, 1}, {WrapMode::PingPong, 4.5f, 1}};
  for (const auto& k : cases) {
    c.preWrapMode = c.postWrapMode = k.mode;
    EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-5f) << static_cast<int>(k.mode) << " at " << k.t;
  }
  // Pre and post are independent.
  c.preWrapMode = WrapMode::Loop;
  c.postWrapMode = WrapMode::Clamp;
  EXPECT_NEAR(c.Evaluate(-0.5f), 3.0f, 1e-5f);
  EXPECT_NEAR(c.Evaluate(2.5f), 4.0f, 1e-5f);
  // Infinite or NaN time stays finite.
  for (WrapMode m : {WrapMode::Loop, WrapMode::PingPong, WrapMode::Clamp}) {
    c.preWrapMode = c.postWrapMode = m;
    EXPECT_TRUE(std::isfinite(c.Evaluate(kInf)));
    EXPECT_TRUE(std::isfinite(c.Evaluate(-kInf)));
    EXPECT_TRUE(std::isfinite(c.Evaluate(std::nanf(""))));
  }
}

// An infinite tangent on either side of a segment turns it into a step: the left value holds right
// up to the next key's time.
TEST(AnimationCurve, InfiniteTangentsStep) {
  AnimationCurve out({Keyframe{0, 1, 0, kInf}, Keyframe{1, 5, 0, 0}});
  EXPECT_EQ(out.Evaluate(0.5f), 1.0f);
  EXPECT_EQ(out.Evaluate(0.999f), 1.0f);
  EXPECT_EQ(out.Evaluate(1.0f), 5.0f);
  AnimationCurve in({Keyframe{0, 1, 0, 0}, Keyframe{1, 5, -kInf, 0}});
  EXPECT_EQ(in.Evaluate(0.5f), 1.0f);
}

TEST(AnimationCurve, ZeroAndOneKey) {
  AnimationCurve empty;
  EXPECT_EQ(empty.Evaluate(0.3f), 0.0f);
  // A single key has no segment, so its infinite tangents go unused, and looping over a range of
  // zero length must still return the key's value.
  AnimationCurve one({Keyframe{2, 7, kInf, kInf}});
  for (float t : {-100.0f, 2.0f, 3.0f, kInf}) EXPECT_EQ(one.Evaluate(t), 7.0f);
  one.preWrapMode = one.postWrapMode = WrapMode::Loop;
  EXPECT_EQ(one.Evaluate(50.0f), 7.0f);
}

TEST(AnimationCurve, Factories) {
  AnimationCurve lin = AnimationCurve::Linear(1, 10, 3, 20);
  EXPECT_NEAR(lin.Evaluate(2), 15.0f, 1e-5f);
  EXPECT_NEAR(lin.Evaluate(2.5f), 17.5f, 1e-5f);
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
  // 3 * 0.25^2 - 2 * 0.25^3 = 0.1875 - 0.03125 = 0.15625.
  EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);  // smoothstep
  EXPECT_LT(ease.Evaluate(0.01f), 0.001f);             // flat start
  AnimationCurve k = AnimationCurve::Constant(0, 5, 3);
  EXPECT_EQ(k.Evaluate(2.2f), 3.0f);
  // Equal start and end times would make two keys at one time, so only one is kept.
  EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 9).length(), 1);
}

TEST(AnimationCurve, EvaluateDoesNotAllocate) {
  AnimationCurve c = HandCurve();
  c.preWrapMode = WrapMode::PingPong;
  c.postWrapMode = WrapMode::Loop;
  float sum = 0;
  // The curve is built before counting starts, and no test macro runs inside the counted stretch,
  // since either could allocate. Times run from -6.5 to about 6.5 over keys from 0 to 3, so both
  // wrap modes are used.
  testsupport::StartCountingAllocations();
  for (int i = -500; i < 500; ++i) sum += c.Evaluate(static_cast<float>(i) * 0.013f);
  EXPECT_EQ(testsupport::StopCountingAllocations(), 0);
  EXPECT_TRUE(std::isfinite(sum));
}
