/*
 * Runs the generator from fixed seeds and checks what it repeats and which bounds its draws keep.
 * The tests compare streams that must agree, or draw many values and look at the extremes; the
 * fixed seeds make such statistical limits repeatable. The global Random is held against a local
 * generator with the same seed.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Platform/Math/Random.h"

using namespace plat;

TEST(Random, SameSeedSameSequence) {
  RandomGenerator a(1234), b(1234), c(1235);
  std::vector<std::uint32_t> sa, sb, sc;
  for (int i = 0; i < 50; ++i) {
    sa.push_back(a.NextU32());
    sb.push_back(b.NextU32());
    sc.push_back(c.NextU32());
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  // Re-seeding restarts the stream; a saved state resumes it.
  a.InitState(1234);
  EXPECT_EQ(a.NextU32(), sa[0]);
  // Taken after a draw, so the replay starts in mid-stream and not at the seed.
  RandomGenerator::State s = a.state();
  float next = a.value();
  a.SetState(s);
  EXPECT_EQ(a.value(), next);
  // The global instance follows the same rules.
  Random::InitState(99);
  float g1 = Random::value();
  int g2 = Random::Range(0, 1000);
  RandomGenerator local(99);
  EXPECT_EQ(local.value(), g1);
  EXPECT_EQ(local.Range(0, 1000), g2);
  // Seed 0 and an all-zero state still produce numbers.
  RandomGenerator z(0);
  z.SetState({0, 0, 0, 0});
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 10; ++i) seen.insert(z.NextU32());
  EXPECT_GT(seen.size(), 5u);
}

TEST(Random, IntRangeIsHalfOpen) {
  RandomGenerator r(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    seen.insert(v);
  }
  // The range [-3, 4) holds seven integers, -3 to 3.
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(r.Range(5, 5), 5);
  // Reversed bounds give back the first argument.
  EXPECT_EQ(r.Range(5, 2), 5);
  EXPECT_EQ(r.Range(0, 1), 0);
  for (int i = 0; i < 100; ++i) {
    // This span is 2^32 - 1, which does not fit in an int.
    int v = r.Range(INT32_MIN, INT32_MAX);
    ASSERT_LT(v, INT32_MAX);
  }
}

TEST(Random, FloatRangeIsInclusive) {
  RandomGenerator r(11);
  float lo = 1, hi = 0;
  for (int i = 0; i < 5000; ++i) {
    float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v), hi = std::max(hi, v);
    float f = r.Range(-2.5f, 7.5f);
    ASSERT_GE(f, -2.5f);
    ASSERT_LE(f, 7.5f);
    float s = r.Range(3.0f, -1.0f);  // swapped bounds
    ASSERT_GE(s, -1.0f);
    ASSERT_LE(s, 3.0f);
  }
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
  for (float a : {0.1f, -3.7f, 1e30f, 0.0f}) EXPECT_EQ(r.Range(a, a), a);
  // The top of [0, 1] is reachable: the 23-bit draw maps its maximum to exactly 1.
  RandomGenerator::State s = r.state();
  bool sawOne = false;
  // About one draw in 2^23 = 8,388,608 gives 1, so finding it here depends on seed 11 and on the
  // number of draws made before.
  for (int i = 0; i < 4'000'000 && !sawOne; ++i) sawOne = r.value() == 1.0f;
  EXPECT_TRUE(sawOne);
  r.SetState(s);
}

TEST(Random, ShapesAndRotations) {
  RandomGenerator r(5);
  Vector3 sum;
  for (int i = 0; i < 1000; ++i) {
    Vector2 c = r.insideUnitCircle();
    ASSERT_LE(c.magnitude(), 1.0f + 1e-6f);
    Vector3 in = r.insideUnitSphere();
    ASSERT_LE(in.magnitude(), 1.0f + 1e-6f);
    Vector3 on = r.onUnitSphere();
    ASSERT_NEAR(on.magnitude(), 1.0f, 1e-5f);
    sum += on;
    Quaternion q = r.rotation();
    ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
  }
  // Roughly uniform: the mean of points on the sphere is near its centre.
  EXPECT_LT((sum / 1000.0f).magnitude(), 0.1f);
}
