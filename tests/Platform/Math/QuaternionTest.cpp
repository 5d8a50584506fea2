/*
 * Checks rotations by applying them to vectors, by composing them in a second way, and by
 * comparing with glm. Because q and -q are the same rotation, most comparisons use SameRotation,
 * which ignores the sign; plain equality does not. Euler angles are in degrees and are applied
 * roll first, then pitch, then yaw, and much of the rest builds its inputs with Quaternion::Euler.
 * The tests also cover the places where the formulas degenerate: zero vectors, opposite
 * directions, poles and nearly equal rotations.
 */
#include <gtest/gtest.h>

#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

#include "MathTestUtil.h"  // first: sets glm options
#include "Platform/Math/Quaternion.h"

using namespace plat;
using mathtest::G;
using mathtest::Near;
using mathtest::P;
using mathtest::SameRotation;

TEST(Quaternion, EulerAppliesZThenXThenY) {
  // These three fix the signs: positive yaw turns forward to the right, positive pitch turns it
  // down, and positive roll lifts right to up.
  EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right));
  EXPECT_TRUE(Near(Quaternion::Euler(90, 0, 0) * Vector3::forward, Vector3::down));
  EXPECT_TRUE(Near(Quaternion::Euler(0, 0, 90) * Vector3::right, Vector3::up));
  const Vector3 table[] = {{30, 45, 60}, {-20, 200, 10}, {89, 10, -170}, {0, 0, 0}, {120, -45, 300}};
  for (const Vector3& e : table) {
    // The right operand acts first, so the roll about z stands last in the product.
    Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up) * Quaternion::AngleAxis(e.x, Vector3::right) *
                          Quaternion::AngleAxis(e.z, Vector3::forward);
    // A tolerance of 1e-5 on the dot product corresponds to about half a degree of rotation.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed, 1e-5f));
    // glm's eulerAngleYXZ(yaw, pitch, roll) is Ry * Rx * Rz.
    glm::quat g = glm::quat_cast(glm::eulerAngleYXZ(glm::radians(e.y), glm::radians(e.x), glm::radians(e.z)));
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), P(g), 1e-5f));
    // Z first: rotating right by the roll, then pitching, then yawing.
    Vector3 v{0.3f, -0.2f, 0.9f};
    Vector3 stepwise = Quaternion::AngleAxis(e.y, Vector3::up) * (Quaternion::AngleAxis(e.x, Vector3::right) *
                                                                  (Quaternion::AngleAxis(e.z, Vector3::forward) * v));
    EXPECT_TRUE(Near(Quaternion::Euler(e) * v, stepwise));
  }
}

TEST(Quaternion, EulerAnglesRoundTrip) {
  // In range: read back as given.
  const Vector3 canonical[] = {{0, 0, 0},      {10, 20, 30},  {45, 90, 135}, {80, 359, 1}, {300, 10, 200},
                               {271, 180, 90}, {5, 270, 359}, {0, 180, 0},   {30, 0, 180}, {350, 350, 350}};
  // A triple is read back unchanged when the pitch lies in 0..90 or 270..360, poles excluded, and
  // the other two angles in 0..360.
  for (const Vector3& e : canonical) {
    Vector3 back = Quaternion::Euler(e).eulerAngles();
    EXPECT_TRUE(Near(back, e, 2e-3f)) << e.x << "," << e.y << "," << e.z;
  }
  // Out of range or at the poles: the read-back is in [0, 360) and is the same rotation.
  const Vector3 other[] = {{-30, -60, -90}, {120, 30, 40}, {90, 30, 0}, {-90, 45, 0},
                           {90, 10, 20},    {720, 0, 0},   {180, 0, 0}, {89.99f, 200, 10}};
  // Several triples can describe one rotation: (120, 30, 40) equals (60, 210, 220). At a pitch of
  // 90 just the difference of yaw and roll matters, so (90, 10, 20) cannot be recovered as such.
  // The test therefore compares rotations, not angles.
  for (const Vector3& e : other) {
    Quaternion q = Quaternion::Euler(e);
    Vector3 back = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      // 360 itself is not allowed, so a tiny negative angle must not be rounded up to it.
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 1e-5f)) << e.x << "," << e.y << "," << e.z;
  }
  // Each negative angle comes back with 360 added.
  EXPECT_TRUE(Near(Quaternion::Euler(-30, -60, -90).eulerAngles(), {330, 300, 270}, 2e-3f));
  EXPECT_TRUE(Quaternion::identity.eulerAngles().Equals(Vector3::zero));
}

TEST(Quaternion, LookRotation) {
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward), Quaternion::identity));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::back), Quaternion::Euler(0, 180, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::down), Quaternion::Euler(90, 0, 0)));
  const Vector3 dirs[] = {{1, 2, 3}, {-4, 0.5f, -1}, {0, -1, 0.01f}, {0.3f, 0, -0.9f}};
  const Vector3 ups[] = {Vector3::up, {0.2f, 1, 0.3f}, Vector3::right};
  // No pair here is parallel; otherwise Cross(d, u) would be zero and the check below would have
  // no plane to test against.
  for (const Vector3& d : dirs)
    for (const Vector3& u : ups) {
      Quaternion q = Quaternion::LookRotation(d, u);
      EXPECT_TRUE(Near(q * Vector3::forward, d.normalized()));
      // Up stays in the plane of forward and the requested up, on its side.
      Vector3 gotUp = q * Vector3::up;
      // The cross product is perpendicular to both d and u, so a zero dot product puts the
      // resulting up in their plane. The next check rules out the upside-down solution.
      EXPECT_NEAR(Vector3::Dot(gotUp, Vector3::Cross(d, u).normalized()), 0.0f, 1e-4f);
      EXPECT_GT(Vector3::Dot(gotUp, u), 0.0f);
      // glm expects a unit direction, while LookRotation is given d at its own length.
      EXPECT_TRUE(SameRotation(q, P(glm::quatLookAtLH(glm::normalize(G(d)), G(u)))));
    }
  // Degenerate input.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
  // Looking straight up or down leaves the roll open to choice, so just the forward axis is
  // checked.
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up));
  EXPECT_TRUE(Near(Quaternion::LookRotation({0, -3, 0}) * Vector3::forward, Vector3::down));
}

TEST(Quaternion, FromToRotation) {
  // The opposite pairs are the hard ones: a half turn has infinitely many possible axes and the
  // cross product is zero. Differing lengths, as in left * 4, must not matter, and equal vectors
  // need no turn.
  const std::pair<Vector3, Vector3> cases[] = {{Vector3::forward, Vector3::right},
                                               {{1, 2, 3}, {-3, 0.5f, 2}},
                                               {Vector3::up, Vector3::down},
                                               {Vector3::right, Vector3::left * 4.0f},
                                               {{0.2f, -0.4f, 1}, {0.2f, -0.4f, 1}}};
  for (const auto& [from, to] : cases)
    EXPECT_TRUE(Near(Quaternion::FromToRotation(from, to) * from.normalized(), to.normalized()));
  // A zero vector has no direction, so the result is the identity.
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
  // Shortest arc: the angle is the angle between the vectors.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::FromToRotation({1, 2, 3}, {-3, 0.5f, 2})),
              Vector3::Angle({1, 2, 3}, {-3, 0.5f, 2}), 1e-3f);
}

TEST(Quaternion, CompositionInverseAndEquality) {
  Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::Euler(-40, 5, 60);
  Vector3 v{1, -2, 0.5f};
  // Composition follows the order of nested calls: b turns the vector first, then a.
  EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
  EXPECT_TRUE(SameRotation(P(G(a) * G(b)), a * b, 1e-6f));
  EXPECT_TRUE(Near(mathtest::P(G(a) * G(v)), a * v));
  // Quaternion equality is tolerant, so rounding in the product does not make this fail.
  EXPECT_EQ(a * Quaternion::Inverse(a), Quaternion::identity);
  EXPECT_TRUE(Near(Quaternion::Inverse(a) * (a * v), v));
  // Negating all four components keeps the rotation but flips the dot product with a to -1.
  Quaternion neg{-a.x, -a.y, -a.z, -a.w};
  EXPECT_FALSE(a == neg);  // same rotation, but equality compares the dot as is
  EXPECT_EQ(Quaternion::Angle(a, neg), 0.0f);
  // A difference of 0.01 degrees passes as equal and one of 1 degree does not.
  EXPECT_TRUE(a == Quaternion::Euler(10, 20, 30.01f));
  EXPECT_FALSE(a == Quaternion::Euler(10, 20, 31));
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
  // Angle reports the shorter way round, so 270 degrees counts as 90.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 270, 0)), 90.0f, 1e-3f);
  // A zero quaternion cannot be scaled to unit length and becomes the identity.
  EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::identity);
  // The length is 2 * sqrt(2), so both nonzero components become about 0.707.
  Quaternion n = Quaternion{0, 2, 0, 2}.normalized();
  EXPECT_NEAR(Quaternion::Dot(n, n), 1.0f, 1e-6f);
  float angle;
  Vector3 axis;
  // The axis need not be a unit vector: its length 2 is removed, and it reads back as a unit axis.
  Quaternion::AngleAxis(70, {0, 0, -2}).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 70.0f, 1e-3f);
  EXPECT_TRUE(Near(axis, Vector3::back));
}

TEST(Quaternion, SlerpAndLerp) {
  Quaternion from = Quaternion::identity, to = Quaternion::Euler(0, 90, 0);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 0.5f), Quaternion::Euler(0, 45, 0), 1e-6f));
  // Slerp clamps t at both ends. SlerpUnclamped below carries on, so t = 2 doubles 90 degrees to
  // 180.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 1.5f), to, 1e-6f));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, -1.0f), from, 1e-6f));
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(from, to, 2.0f), Quaternion::Euler(0, 180, 0), 1e-5f));
  // Lerp matches Slerp at the halfway point by symmetry; at other values between the ends the two
  // differ slightly.
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(from, to, 0.5f), Quaternion::Euler(0, 45, 0), 1e-6f));
  // Against glm for general pairs, both taking the short way.
  Quaternion a = Quaternion::Euler(10, 200, -30), b = Quaternion::Euler(-70, 20, 45);
  // The second check negates b. The path must stay the same, which requires flipping the sign when
  // the dot product is negative.
  for (float t : {0.1f, 0.37f, 0.5f, 0.9f}) {
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, t), P(glm::slerp(G(a), G(b), t)), 1e-5f)) << t;
    EXPECT_TRUE(
        SameRotation(Quaternion::Slerp(a, Quaternion{-b.x, -b.y, -b.z, -b.w}, t), Quaternion::Slerp(a, b, t), 1e-6f));
  }
  // Nearly equal rotations do not blow up.
  Quaternion c = Quaternion::Euler(10, 20, 30), d = Quaternion::Euler(10, 20, 30.001f);
  // At 0.001 degrees apart the sine that slerp divides by is almost zero, which could give NaN or
  // a wild result.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(c, d, 0.5f), c, 1e-6f));
}

TEST(Quaternion, RotateTowards) {
  Quaternion from = Quaternion::identity, to = Quaternion::Euler(0, 90, 0);
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0), 1e-6f));
  // A step larger than the remaining 90 degrees stops at the target. With nothing left to turn,
  // the line below returns the target too.
  EXPECT_EQ(Quaternion::RotateTowards(from, to, 200), to);
  EXPECT_EQ(Quaternion::RotateTowards(to, to, 5), to);
  // Step by step it arrives in ceil(angle / step) steps.
  Quaternion q = Quaternion::Euler(20, 30, 40), target = Quaternion::Euler(-50, 100, 0);
  float total = Quaternion::Angle(q, target);
  int steps = 0;
  // The loop relies on Angle returning exactly 0 once the rotations are close enough. The limit of
  // 100 steps keeps a failure from looping forever.
  while (Quaternion::Angle(q, target) > 0.0f && steps < 100) {
    float before = Quaternion::Angle(q, target);
    q = Quaternion::RotateTowards(q, target, 7.0f);
    // Each step must close the gap by 7 degrees, or by all that is left if that is less, with 0.01
    // of slack for rounding.
    EXPECT_LE(Quaternion::Angle(q, target), before - Mathf::Min(before, 7.0f) + 1e-2f);
    ++steps;
  }
  // A last remainder below the equality threshold (about 0.16 degrees) reads as arrived.
  EXPECT_LE(steps, static_cast<int>(std::ceil(total / 7.0f)));
  // One step fewer is allowed for that remainder: a total of 70.1 would give ceil(10.01) = 11, yet
  // after ten steps the last 0.1 already reads as zero.
  EXPECT_GE(steps, static_cast<int>(std::ceil(total / 7.0f)) - 1);
}
