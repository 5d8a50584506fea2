/*
 * Pins the vector types to values worked out by hand, with glm as an independent reference for one
 * rotation. Equals is used where the result must be exact, and Near or a float tolerance where
 * roots and trigonometry round. The tests share no state and can run in any order. The assertions
 * at the end are evaluated by the compiler, so a break there stops the build instead of failing a
 * test.
 */
#include <gtest/gtest.h>

#include <glm/gtx/rotate_vector.hpp>
#include <unordered_set>

#include "MathTestUtil.h"  // first: sets glm options
#include "Platform/Math/Matrix4x4.h"

using namespace plat;
using mathtest::Near;

TEST(Vector3, NormalizeBelowThresholdGivesZero) {
  EXPECT_TRUE(Vector3(1e-6f, 0, 0).normalized().Equals(Vector3::zero));
  // The cut-off lies between this length, which still gives zero, and the 2e-5 below, which gives
  // a full unit vector.
  EXPECT_TRUE(Vector3(0, 9e-6f, 0).normalized().Equals(Vector3::zero));
  EXPECT_TRUE(Near(Vector3(0, 2e-5f, 0).normalized(), Vector3::up, 1e-6f));
  EXPECT_TRUE(Near(Vector3(3, 0, 4).normalized(), {0.6f, 0, 0.8f}, 1e-6f));
  Vector3 v{0, 0, -7};
  v.Normalize();
  EXPECT_TRUE(v.Equals(Vector3::back));
  EXPECT_TRUE(Vector2(1e-6f, 0).normalized().Equals(Vector2::zero));
  EXPECT_TRUE(Vector4(0, 0, 0, 1e-6f).normalized().Equals(Vector4::zero));
  // The length is sqrt(4) = 2, so each component becomes 1 / 2.
  EXPECT_FLOAT_EQ(Vector4(1, 1, 1, 1).normalized().w, 0.5f);
}

TEST(Vector3, EqualityIsWithinOneHundredThousandth) {
  EXPECT_TRUE(Vector3::zero == Vector3(9e-6f, 0, 0));
  EXPECT_FALSE(Vector3::zero == Vector3(1.1e-5f, 0, 0));
  EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.001f));
  // Equals is exact where == is tolerant: a difference of about 1e-6 passes == but fails here.
  EXPECT_FALSE(Vector3(1, 2, 3).Equals(Vector3(1, 2, 3.000001f)));
  EXPECT_TRUE(Vector2(5, 5) == Vector2(5, 5.000005f));
  EXPECT_TRUE(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4.000005f));
  EXPECT_FALSE(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4.0001f));
}

TEST(Vector3, ConstantsAndCrossAreLeftHanded) {
  EXPECT_TRUE(Vector3::forward.Equals({0, 0, 1}));
  EXPECT_TRUE(Vector3::back.Equals({0, 0, -1}));
  EXPECT_TRUE(Vector3::left.Equals({-1, 0, 0}));
  EXPECT_TRUE(Vector3::down.Equals({0, -1, 0}));
  // The component formula is the usual one, (1,0,0) x (0,1,0) = (0,0,1). The frame is left-handed
  // because +z points forward, away from a viewer who has x to the right and y up.
  EXPECT_TRUE(Vector3::Cross(Vector3::right, Vector3::up).Equals(Vector3::forward));
  EXPECT_TRUE(Vector3::Cross(Vector3::up, Vector3::forward).Equals(Vector3::right));
  EXPECT_TRUE(Vector3::Cross(Vector3::forward, Vector3::right).Equals(Vector3::up));
  EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
}

TEST(Vector3, Arithmetic) {
  Vector3 a{1, 2, 3}, b{4, 5, 6};
  EXPECT_TRUE((a + b).Equals({5, 7, 9}));
  EXPECT_TRUE((b - a).Equals({3, 3, 3}));
  EXPECT_TRUE((a * 2.0f).Equals({2, 4, 6}));
  EXPECT_TRUE((2.0f * a).Equals({2, 4, 6}));
  EXPECT_TRUE((b / 2.0f).Equals({2, 2.5f, 3}));
  EXPECT_TRUE((-a).Equals({-1, -2, -3}));
  a += b;
  EXPECT_TRUE(a.Equals({5, 7, 9}));
  EXPECT_FLOAT_EQ(Vector3(2, 3, 6).magnitude(), 7.0f);
  EXPECT_FLOAT_EQ(Vector3(2, 3, 6).sqrMagnitude(), 49.0f);
  // The difference is (2, 3, 6), and sqrt(4 + 9 + 36) = 7.
  EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {3, 4, 7}), 7.0f);
  EXPECT_TRUE(Vector3::Scale({1, 2, 3}, {2, 3, 4}).Equals({2, 6, 12}));
  EXPECT_TRUE(Vector3::Min({1, 5, 3}, {2, 3, 4}).Equals({1, 3, 3}));
  EXPECT_TRUE(Vector3::Max({1, 5, 3}, {2, 3, 4}).Equals({2, 5, 4}));
  EXPECT_TRUE(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 0.5f).Equals({5, 10, 15}));
  // Lerp holds the factor at 1 and stops on the end point; LerpUnclamped with the same 2 goes on
  // to twice the distance.
  EXPECT_TRUE(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 2.0f).Equals({10, 20, 30}));
  EXPECT_TRUE(Vector3::LerpUnclamped({0, 0, 0}, {10, 20, 30}, 2.0f).Equals({20, 40, 60}));
  // Conversions fill with zero and drop extra components.
  Vector3 from2 = Vector2(1, 2);
  EXPECT_TRUE(from2.Equals({1, 2, 0}));
  Vector2 to2 = Vector3(1, 2, 3);
  EXPECT_TRUE(to2.Equals({1, 2}));
  Vector4 v4 = Vector3(1, 2, 3);
  EXPECT_TRUE(v4.Equals({1, 2, 3, 0}));
}

TEST(Vector3, AngleAndSignedAngle) {
  // Each row gives two vectors and the unsigned angle between them in degrees. Length must not
  // matter, but a zero or 1e-9 vector has no usable direction and gives 0. The last row still
  // expects 90 for a length of 1e-6, which normalized() turns into zero, so Angle cannot be built
  // on normalized().
  struct Case {
    Vector3 from, to;
    float angle;
  } cases[] = {{Vector3::forward, Vector3::right, 90}, {Vector3::forward, Vector3::back, 180},
               {Vector3::forward, {1, 0, 1}, 45},      {{2, 0, 0}, {0, 0, 5}, 90},
               {Vector3::zero, Vector3::right, 0},     {Vector3::up, Vector3::up * 3.0f, 0},
               {{1e-9f, 0, 0}, {0, 1e-9f, 0}, 0},      {{1e-6f, 0, 0}, Vector3::up, 90}};
  for (const auto& c : cases) EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f);
  // Turning right (clockwise seen from above) about up is positive in the left-handed frame.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-3f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-3f);
  // Reversing the axis reverses the sign, while the angle's size stays the same.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::down), -90.0f, 1e-3f);
  EXPECT_NEAR(Vector2::Angle(Vector2::right, Vector2::up), 90.0f, 1e-3f);
  // In 2D the positive sense is counterclockwise, from +x to +y.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-3f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-3f);
}

TEST(Vector3, ProjectReflectClamp) {
  // Only the direction of the second vector counts: the dot product 8 over its squared length 4 is
  // 2, and 2 * (0, 2, 0) = (0, 4, 0).
  EXPECT_TRUE(Vector3::Project({3, 4, 5}, {0, 2, 0}).Equals({0, 4, 0}));
  EXPECT_TRUE(Vector3::Project({3, 4, 5}, Vector3::zero).Equals(Vector3::zero));
  EXPECT_TRUE(Vector3::ProjectOnPlane({3, 4, 5}, {0, 10, 0}).Equals({3, 0, 5}));
  // The dot product with the normal is -1, so twice the normal is added: (1, -1, 0) + (0, 2, 0).
  EXPECT_TRUE(Vector3::Reflect({1, -1, 0}, Vector3::up).Equals({1, 1, 0}));
  EXPECT_TRUE(Vector2::Reflect({1, -1}, Vector2::up).Equals({1, 1}));
  // The length is 50, so the vector is scaled by 5 / 50.
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 30, 40}, 5), {0, 3, 4}, 1e-5f));
  EXPECT_TRUE(Vector3::ClampMagnitude({0, 3, 0}, 5).Equals({0, 3, 0}));
}

TEST(Vector3, MoveTowards) {
  EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}));
  EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3).Equals({1, 0, 0}));
  // Start and target coincide, so the distance is 0 and must not be divided by.
  EXPECT_TRUE(Vector3::MoveTowards({2, 2, 2}, {2, 2, 2}, 0).Equals({2, 2, 2}));
  // A negative step moves away.
  EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, -1), {-1, 0, 0}));
  EXPECT_TRUE(Near(Vector2::MoveTowards({0, 0}, {0, 10}, 4), {0, 4, 0}));
}

TEST(Vector3, RotateTowardsMatchesGlmRotationAboutY) {
  // Turning from forward towards right: glm's rotate by a positive angle about +y takes +z towards +x.
  for (float maxDeg : {10.0f, 45.0f, 89.0f}) {
    // The length may move by 1 from 2 towards 4, which gives 3 and explains the factor on the glm
    // vector. The angles stay below the 90 degrees between the two directions, so none of the
    // turns is cut short.
    Vector3 got = Vector3::RotateTowards(Vector3::forward * 2.0f, Vector3::right * 4.0f, maxDeg * Mathf::Deg2Rad, 1.0f);
    glm::vec3 g = glm::rotate(glm::vec3(0, 0, 1), glm::radians(maxDeg), glm::vec3(0, 1, 0)) * 3.0f;
    EXPECT_TRUE(Near(got, mathtest::P(g))) << maxDeg;
  }
  // Enough angle reaches the target's direction; the length still moves by at most the step.
  EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::forward, Vector3::right * 5.0f, 4.0f, 1.0f), {2, 0, 0}));
  // Opposite vectors still turn (about some perpendicular axis).
  Vector3 half = Vector3::RotateTowards(Vector3::forward, Vector3::back, Mathf::PI / 2, 0);
  // The turning axis is left open for opposite vectors, so just the angle and the length are
  // checked.
  EXPECT_NEAR(Vector3::Angle(half, Vector3::forward), 90.0f, 1e-3f);
  EXPECT_NEAR(half.magnitude(), 1.0f, 1e-5f);
}

TEST(Vector3, SlerpTurnsDirectionAndLerpsLength) {
  // Halfway, the length is (1 + 3) / 2 = 2 and the direction has turned 45 of the 90 degrees.
  Vector3 mid = Vector3::Slerp(Vector3::forward, Vector3::right * 3.0f, 0.5f);
  EXPECT_NEAR(mid.magnitude(), 2.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Angle(mid, Vector3::forward), 45.0f, 1e-3f);
  EXPECT_NEAR(Vector3::Angle(mid, Vector3::right), 45.0f, 1e-3f);
  EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3::right, 5.0f), Vector3::right));
  // A factor of 2 doubles the 90 degree turn to 180.
  EXPECT_TRUE(Near(Vector3::SlerpUnclamped(Vector3::forward, Vector3::right, 2.0f), Vector3::back));
}

TEST(Vector3, SmoothDampConverges) {
  Vector3 pos, vel;
  // The velocity is carried from call to call in vel, so it has to live outside the loop. The 300
  // steps cover 5 seconds, 25 times the smoothing time of 0.2.
  for (int i = 0; i < 300; ++i) pos = Vector3::SmoothDamp(pos, {3, 0, 4}, vel, 0.2f, 1.0f / 60.0f);
  EXPECT_TRUE(Near(pos, {3, 0, 4}, 1e-3f));
}

TEST(Vector3, OrthoNormalize) {
  Vector3 n{0, 5, 0}, t{1, 1, 0};
  // Both arguments are changed in place. Taking the part along n out of t leaves (1, 1, 0) - (0,
  // 1, 0) = (1, 0, 0).
  Vector3::OrthoNormalize(n, t);
  EXPECT_TRUE(Near(n, Vector3::up));
  EXPECT_TRUE(Near(t, Vector3::right));
}

TEST(VectorInt, OperatorsConversionsAndHash) {
  Vector3Int a{1, 2, 3}, b{-1, 5, 0};
  EXPECT_EQ(a + b, Vector3Int(0, 7, 3));
  EXPECT_EQ(a - b, Vector3Int(2, -3, 3));
  EXPECT_EQ(a * 2, Vector3Int(2, 4, 6));
  EXPECT_EQ(Vector3Int::Min(a, b), Vector3Int(-1, 2, 0));
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  EXPECT_EQ(Vector3Int::RoundToInt({2.5f, 3.5f, -0.6f}), Vector3Int(2, 4, -1));
  // Flooring goes down for negatives too, so -0.5 becomes -1 where a plain cast would give 0.
  EXPECT_EQ(Vector3Int::FloorToInt({-0.5f, 1.9f, 0}), Vector3Int(-1, 1, 0));
  EXPECT_EQ(Vector2Int::CeilToInt({-0.5f, 1.1f}), Vector2Int(0, 2));
  EXPECT_FLOAT_EQ(Vector2Int::Distance({0, 0}, {3, 4}), 5.0f);
  Vector3 f = a;
  EXPECT_TRUE(f.Equals({1, 2, 3}));
  std::unordered_set<Vector2Int> cells{{1, 2}, {2, 1}, {1, 2}};
  EXPECT_EQ(cells.size(), 2u);
  // The exact hash and comparison are passed in because the tolerant == is not transitive and so
  // cannot define the keys of a hash set.
  std::unordered_set<Vector3, Vector3ExactHash, Vector3ExactEq> points{{0, 0, 0}, {-0.0f, 0, 0}, {1e-7f, 0, 0}};
  EXPECT_EQ(points.size(), 2u);  // -0 and 0 are one key; a nearby point is another
}

// The value types and their constants work in constant expressions.
static_assert(Vector3::Cross(Vector3::right, Vector3::up) == Vector3::forward);
static_assert(Vector2Int::one + Vector2Int::up == Vector2Int(1, 2));
static_assert(Matrix4x4::Translate({1, 2, 3}).MultiplyPoint3x4(Vector3::one) == Vector3(2, 3, 4));
static_assert((Quaternion::identity * Quaternion::identity).w == 1.0f);
