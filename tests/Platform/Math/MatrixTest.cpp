/*
 * Checks the 4x4 matrix against glm, building the same transform or projection in both libraries
 * and comparing element by element. Points and directions are then sent through the matrices to
 * confirm what the elements mean. Angles are in degrees on the plat side and are converted for
 * glm. Transforms put objects into a space where forward is +z, while the projections expect a
 * view space that looks down -z, so the two sets of tests use different handedness in glm.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "MathTestUtil.h"  // first: sets glm options
#include "Platform/Math/Matrix4x4.h"

using namespace plat;
using mathtest::G;
using mathtest::Near;
using mathtest::SameRotation;

namespace {

// The rightmost factor acts first: scale, then rotate, then translate. Any other order would move
// or skew the result when scale is not uniform.
glm::mat4 GlmTRS(const Vector3& p, const Quaternion& q, const Vector3& s) {
  return glm::translate(glm::mat4(1.0f), G(p)) * glm::mat4_cast(G(q)) * glm::scale(glm::mat4(1.0f), G(s));
}

// Inputs for one transform; euler is in degrees, as Quaternion::Euler takes it.
struct Trs {
  Vector3 p;
  Vector3 euler;
  Vector3 s;
};
// Beside the identity there is a uniform scale, an uneven one, and a mirrored one whose negative x
// scale makes the determinant negative.
const Trs kTransforms[] = {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                           {{1, 2, 3}, {30, 45, 60}, {2, 2, 2}},
                           {{-5, 0.5f, 10}, {-80, 170, 5}, {0.5f, 3, 1.5f}},
                           {{100, -20, 7}, {10, -200, 90}, {-1, 1, 2}}};

}  // namespace

TEST(Matrix4x4, LayoutIsColumnMajorWithRowColumnNames) {
  Matrix4x4 m = Matrix4x4::Translate({7, 8, 9});
  EXPECT_EQ(m.m03, 7.0f);
  EXPECT_EQ(m(1, 3), 8.0f);
  EXPECT_EQ(m[14], 9.0f);  // column 3, row 2
  // The flat index is column * 4 + row, so 12 to 14 hold the translation.
  EXPECT_EQ(m.data()[12], 7.0f);
  EXPECT_TRUE(m.GetColumn(3).Equals({7, 8, 9, 1}));
  EXPECT_TRUE(m.GetRow(0).Equals({1, 0, 0, 7}));
  m.SetRow(3, {1, 2, 3, 4});
  EXPECT_EQ(m.m31, 2.0f);
  // This overwrites element (3, 0), which SetRow had just set to 1, with 8. The checks below rely
  // on that order.
  m.SetColumn(0, {5, 6, 7, 8});
  EXPECT_EQ(m(3, 0), 8.0f);
  EXPECT_EQ(m.transpose()(0, 3), 8.0f);
  EXPECT_TRUE(Matrix4x4::identity.isIdentity());
  EXPECT_FALSE(m.isIdentity());
}

TEST(Matrix4x4, TrsMultiplyAndInverseMatchGlm) {
  for (const Trs& t : kTransforms) {
    Quaternion q = Quaternion::Euler(t.euler);
    Matrix4x4 m = Matrix4x4::TRS(t.p, q, t.s);
    glm::mat4 g = GlmTRS(t.p, q, t.s);
    EXPECT_TRUE(Near(m, g));
    EXPECT_TRUE(Near(m.inverse(), glm::inverse(g)));
    // The determinant is the product of the scales, 8 for a uniform scale of 2, so the allowed
    // error grows with it.
    EXPECT_NEAR(m.determinant(), glm::determinant(g), 1e-3f * std::max(1.0f, std::abs(glm::determinant(g))));
    EXPECT_TRUE(Near(m.transpose(), glm::transpose(g)));
    Vector3 v{0.5f, -2, 3};
    // A point has w = 1 and picks up the translation; the vector below has w = 0 and does not.
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(v), mathtest::P(glm::vec3(g * glm::vec4(G(v), 1.0f))), 1e-3f));
    // MultiplyPoint also divides by w. With these transforms w is 1, so both must agree.
    EXPECT_TRUE(Near(m.MultiplyPoint(v), m.MultiplyPoint3x4(v), 1e-4f));
    EXPECT_TRUE(Near(m.MultiplyVector(v), mathtest::P(glm::vec3(g * glm::vec4(G(v), 0.0f))), 1e-3f));
    EXPECT_TRUE(Near(m * m.inverse(), glm::mat4(1.0f)));
    // TRS equals the product of its parts.
    EXPECT_TRUE(Near(Matrix4x4::Translate(t.p) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(t.s), g));
  }
  Matrix4x4 a = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 3});
  Matrix4x4 b = Matrix4x4::TRS({-4, 0, 1}, Quaternion::Euler(-50, 5, 0), {2, 1, 1});
  // In a * b the transform b acts first, the same as in glm.
  EXPECT_TRUE(Near(a * b, GlmTRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 3}) *
                              GlmTRS({-4, 0, 1}, Quaternion::Euler(-50, 5, 0), {2, 1, 1})));
  Vector4 v4 = a * Vector4(1, 2, 3, 1);
  // The comparison is made on x, y and z, so w is not checked here.
  EXPECT_TRUE(Near(v4, a.MultiplyPoint3x4({1, 2, 3})));
}

TEST(Matrix4x4, SingularInverseIsZero) {
  // Flattening y gives the determinant 1 * 0 * 1 = 0. The inverse is then the zero matrix instead
  // of one full of infinities, so callers can detect it.
  Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
  EXPECT_EQ(flat.determinant(), 0.0f);
  EXPECT_EQ(flat.inverse(), Matrix4x4::zero);
}

// The three scales differ, which would reveal swapped axes, and are positive, since a mirrored
// matrix has no unique split into rotation and scale.
TEST(Matrix4x4, RotationAndScaleReadBack) {
  Quaternion q = Quaternion::Euler(25, -140, 70);
  Matrix4x4 m = Matrix4x4::TRS({3, 2, 1}, q, {2, 3, 4});
  EXPECT_TRUE(SameRotation(m.rotation(), q));
  EXPECT_TRUE(Near(m.lossyScale(), {2, 3, 4}));
  EXPECT_TRUE(m.GetPosition().Equals({3, 2, 1}));
}

TEST(Matrix4x4, PerspectiveAndOrthoMatchGlm) {
  struct Case {
    float fov, aspect, n, f;
  } cases[] = {{60, 16.0f / 9.0f, 0.3f, 1000}, {90, 1, 1, 10}, {25, 0.5f, 0.01f, 50}};
  for (const auto& c : cases) {
    // fov is the vertical angle in degrees; aspect is width over height.
    Matrix4x4 p = Matrix4x4::Perspective(c.fov, c.aspect, c.n, c.f);
    EXPECT_TRUE(Near(p, glm::perspectiveRH_NO(glm::radians(c.fov), c.aspect, c.n, c.f)));
    // Near plane maps to depth -1, far plane to +1 (view space looks down -z).
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -c.n}).z, -1.0f, 1e-4f);
    // The far plane gets a looser tolerance, as a large far / near ratio leaves little precision
    // there.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -c.f}).z, 1.0f, 1e-3f);
    // The top edge of the frustum maps to y = 1.
    float top = c.n * std::tan(c.fov * Mathf::Deg2Rad / 2);
    // MultiplyPoint is needed for its division by w, without which the corner would not land on 1.
    // For fov 60 and near 0.3 the top edge is 0.3 * tan(30) = 0.173.
    EXPECT_NEAR(p.MultiplyPoint({top * c.aspect, top, -c.n}).y, 1.0f, 1e-4f);
    EXPECT_NEAR(p.MultiplyPoint({top * c.aspect, top, -c.n}).x, 1.0f, 1e-4f);
  }
  // The arguments run left, right, bottom, top, near, far. The uneven sides would expose a swapped
  // pair or a missing offset.
  EXPECT_TRUE(Near(Matrix4x4::Ortho(-4, 6, -2, 3, 0.5f, 20), glm::orthoRH_NO(-4.0f, 6.0f, -2.0f, 3.0f, 0.5f, 20.0f)));
  EXPECT_TRUE(
      Near(Matrix4x4::Frustum(-1, 2, -0.5f, 1, 0.5f, 30), glm::frustumRH_NO(-1.0f, 2.0f, -0.5f, 1.0f, 0.5f, 30.0f)));
}

TEST(Matrix4x4, LookAtPlacesObjectFacingTarget) {
  Vector3 from{1, 2, 3}, to{4, -1, 10};
  Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::up);
  // LookAt gives an object-to-world matrix: the local origin lands on from, and local forward
  // points at to.
  EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::zero), from));
  EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward), (to - from).normalized()));
  // Up tilts when the target is above or below, so only its upward sense is checked.
  EXPECT_GT(m.MultiplyVector(Vector3::up).y, 0.0f);
  // The inverse is the left-handed view matrix glm builds.
  EXPECT_TRUE(Near(m.inverse(), glm::lookAtLH(G(from), G(to), glm::vec3(0, 1, 0))));
}
