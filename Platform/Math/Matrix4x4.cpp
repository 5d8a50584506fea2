/*
 * Computes determinants and inverses, builds OpenGL projections and extracts rotation and scale.
 * The determinant and the inverse draw on one set of 2x2 minors, which keeps the singularity test
 * consistent with the division that follows it. Rotation extraction and LookAt both hand their
 * axes to Quaternion::LookRotation and so share its fallbacks for degenerate directions.
 */
#include "Platform/Math/Matrix4x4.h"

namespace plat {
namespace {

// The 2x2 minors of the two lower and two upper rows, shared by determinant and inverse.
struct Minors {
  // The s values come from rows 0 and 1, the c values from rows 2 and 3. Both number the column
  // pairs 01, 02, 03, 12, 13, 23, so s0 and c5 cover complementary columns.
  float s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;
  explicit Minors(const Matrix4x4& m) {
    s0 = m.m00 * m.m11 - m.m10 * m.m01;
    s1 = m.m00 * m.m12 - m.m10 * m.m02;
    s2 = m.m00 * m.m13 - m.m10 * m.m03;
    s3 = m.m01 * m.m12 - m.m11 * m.m02;
    s4 = m.m01 * m.m13 - m.m11 * m.m03;
    s5 = m.m02 * m.m13 - m.m12 * m.m03;
    c5 = m.m22 * m.m33 - m.m32 * m.m23;
    c4 = m.m21 * m.m33 - m.m31 * m.m23;
    c3 = m.m21 * m.m32 - m.m31 * m.m22;
    c2 = m.m20 * m.m33 - m.m30 * m.m23;
    c1 = m.m20 * m.m32 - m.m30 * m.m22;
    c0 = m.m20 * m.m31 - m.m30 * m.m21;
  }
  // Laplace expansion over the top two rows, negative for column pairs 02 and 13. For a scale of
  // (2, 3, 4), s0 is 6, c5 is 4 and the other products vanish, giving 24.
  float det() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

}  // namespace

float Matrix4x4::determinant() const { return Minors(*this).det(); }

Matrix4x4 Matrix4x4::inverse() const {
  Minors n(*this);
  float det = n.det();
  // The zero test is exact, so a nearly singular matrix is still inverted; an overflowed or NaN
  // determinant also returns zero.
  if (det == 0.0f || !std::isfinite(det)) return zero;
  float inv = 1.0f / det;
  Matrix4x4 r;
  // Adjugate divided by determinant: the first two result columns use the lower-row minors, the
  // last two the upper-row ones.
  r.m00 = (m11 * n.c5 - m12 * n.c4 + m13 * n.c3) * inv;
  r.m01 = (-m01 * n.c5 + m02 * n.c4 - m03 * n.c3) * inv;
  r.m02 = (m31 * n.s5 - m32 * n.s4 + m33 * n.s3) * inv;
  r.m03 = (-m21 * n.s5 + m22 * n.s4 - m23 * n.s3) * inv;
  r.m10 = (-m10 * n.c5 + m12 * n.c2 - m13 * n.c1) * inv;
  r.m11 = (m00 * n.c5 - m02 * n.c2 + m03 * n.c1) * inv;
  r.m12 = (-m30 * n.s5 + m32 * n.s2 - m33 * n.s1) * inv;
  r.m13 = (m20 * n.s5 - m22 * n.s2 + m23 * n.s1) * inv;
  r.m20 = (m10 * n.c4 - m11 * n.c2 + m13 * n.c0) * inv;
  r.m21 = (-m00 * n.c4 + m01 * n.c2 - m03 * n.c0) * inv;
  r.m22 = (m30 * n.s4 - m31 * n.s2 + m33 * n.s0) * inv;
  r.m23 = (-m20 * n.s4 + m21 * n.s2 - m23 * n.s0) * inv;
  r.m30 = (-m10 * n.c3 + m11 * n.c1 - m12 * n.c0) * inv;
  r.m31 = (m00 * n.c3 - m01 * n.c1 + m02 * n.c0) * inv;
  r.m32 = (-m30 * n.s3 + m31 * n.s1 - m32 * n.s0) * inv;
  r.m33 = (m20 * n.s3 - m21 * n.s1 + m22 * n.s0) * inv;
  return r;
}

bool Matrix4x4::isIdentity() const { return *this == identity; }

Vector3 Matrix4x4::lossyScale() const {
  return {Vector3{m00, m10, m20}.magnitude(), Vector3{m01, m11, m21}.magnitude(), Vector3{m02, m12, m22}.magnitude()};
}

Quaternion Matrix4x4::rotation() const {
  // The x column is not read, so a mirrored x axis leaves no trace in the result.
  Vector3 f{m02, m12, m22}, u{m01, m11, m21};
  return Quaternion::LookRotation(f, u);
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  float f = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
  float depth = zNear - zFar;
  Matrix4x4 m;
  m.m00 = f / aspect;
  m.m11 = f;
  // With near 1 and far 3, m22 is -2 and m23 is -3: view z -1 gives -1 / 1 = -1, and view z -3
  // gives 3 / 3 = 1.
  m.m22 = (zFar + zNear) / depth;
  m.m23 = 2.0f * zFar * zNear / depth;
  // Puts -z, the distance ahead of the camera, into w for the perspective divide.
  m.m32 = -1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  // Starting from identity keeps w at 1, so depth does not shrink the image.
  Matrix4x4 m = identity;
  m.m00 = 2.0f / (right - left);
  m.m11 = 2.0f / (top - bottom);
  m.m22 = -2.0f / (zFar - zNear);
  m.m03 = -(right + left) / (right - left);
  m.m13 = -(top + bottom) / (top - bottom);
  m.m23 = -(zFar + zNear) / (zFar - zNear);
  return m;
}

Matrix4x4 Matrix4x4::Frustum(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 m;
  m.m00 = 2.0f * zNear / (right - left);
  m.m11 = 2.0f * zNear / (top - bottom);
  // The off-centre shift sits in the z column so that it grows with depth and survives the divide
  // by w. For symmetric bounds it is zero.
  m.m02 = (right + left) / (right - left);
  m.m12 = (top + bottom) / (top - bottom);
  m.m22 = -(zFar + zNear) / (zFar - zNear);
  m.m23 = -2.0f * zFar * zNear / (zFar - zNear);
  m.m32 = -1.0f;
  return m;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

}  // namespace plat
