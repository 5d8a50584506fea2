#pragma once
// 4x4 float matrix acting on column vectors (M * v). Stored column-major: mRC is row R, column C,
// and the members are laid out m00 m10 m20 m30 | m01 ... so `data()` can go straight to GL.
#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Vector4.h"

namespace plat {

struct Matrix4x4 {
  float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
  float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
  float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
  float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

  constexpr Matrix4x4() = default;
  // From four columns.
  constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
      : m00(c0.x),
        m10(c0.y),
        m20(c0.z),
        m30(c0.w),
        m01(c1.x),
        m11(c1.y),
        m21(c1.z),
        m31(c1.w),
        m02(c2.x),
        m12(c2.y),
        m22(c2.z),
        m32(c2.w),
        m03(c3.x),
        m13(c3.y),
        m23(c3.z),
        m33(c3.w) {}

  // The 16 floats in storage order (standard layout, no padding).
  const float* data() const { return &m00; }
  // Column-major index: row + 4 * column.
  constexpr float operator[](int i) const { return this->*kMembers[i]; }
  constexpr float& operator[](int i) { return this->*kMembers[i]; }
  constexpr float operator()(int row, int col) const { return this->*kMembers[row + col * 4]; }
  constexpr float& operator()(int row, int col) { return this->*kMembers[row + col * 4]; }

  constexpr Vector4 GetColumn(int c) const { return {(*this)(0, c), (*this)(1, c), (*this)(2, c), (*this)(3, c)}; }
  constexpr Vector4 GetRow(int r) const { return {(*this)(r, 0), (*this)(r, 1), (*this)(r, 2), (*this)(r, 3)}; }
  constexpr void SetColumn(int c, const Vector4& v) {
    (*this)(0, c) = v.x, (*this)(1, c) = v.y, (*this)(2, c) = v.z, (*this)(3, c) = v.w;
  }
  constexpr void SetRow(int r, const Vector4& v) {
    (*this)(r, 0) = v.x, (*this)(r, 1) = v.y, (*this)(r, 2) = v.z, (*this)(r, 3) = v.w;
  }
  Vector3 GetPosition() const { return {m03, m13, m23}; }

  // Full projective transform (divides by w).
  Vector3 MultiplyPoint(const Vector3& p) const {
    float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
    float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
    float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
    float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
    float inv = 1.0f / w;
    return {x * inv, y * inv, z * inv};
  }
  // Affine transform (ignores the bottom row).
  constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
  }
  // Direction transform (no translation).
  constexpr Vector3 MultiplyVector(const Vector3& v) const {
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
  }

  float determinant() const;
  // Zero matrix when singular.
  Matrix4x4 inverse() const;
  constexpr Matrix4x4 transpose() const {
    return {{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}};
  }
  bool isIdentity() const;
  // Rotation of an orthogonal TRS matrix (scale divided out).
  Quaternion rotation() const;
  // Column lengths of the upper 3x3 (signs are lost).
  Vector3 lossyScale() const;

  static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
  static constexpr Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
  static constexpr Matrix4x4 Translate(const Vector3& t);
  static constexpr Matrix4x4 Scale(const Vector3& s);
  static constexpr Matrix4x4 Rotate(const Quaternion& q);
  // Translate(p) * Rotate(q) * Scale(s).
  static constexpr Matrix4x4 TRS(const Vector3& p, const Quaternion& q, const Vector3& s);
  // OpenGL clip space: view space looks down -z, depth maps near..far to -1..1.
  static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  static Matrix4x4 Frustum(float left, float right, float bottom, float top, float zNear, float zFar);
  // Object-to-world matrix placing an object at `from` with its +z facing `to` (not a view matrix).
  static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

  static const Matrix4x4 identity, zero;

 private:
  static constexpr float Matrix4x4::*kMembers[16] = {
      &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30, &Matrix4x4::m01, &Matrix4x4::m11,
      &Matrix4x4::m21, &Matrix4x4::m31, &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
      &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};
};

inline constexpr Matrix4x4 Matrix4x4::identity{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
inline constexpr Matrix4x4 Matrix4x4::zero{};

constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row)
      r(row, c) = a(row, 0) * b(0, c) + a(row, 1) * b(1, c) + a(row, 2) * b(2, c) + a(row, 3) * b(3, c);
  return r;
}
constexpr Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
  return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w, m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
          m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w, m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}
// Exact comparison.
constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 16; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

constexpr Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
  return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {t.x, t.y, t.z, 1}};
}
constexpr Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
  return {{s.x, 0, 0, 0}, {0, s.y, 0, 0}, {0, 0, s.z, 0}, {0, 0, 0, 1}};
}
constexpr Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) { return TRS(Vector3::zero, q, Vector3::one); }
constexpr Matrix4x4 Matrix4x4::TRS(const Vector3& p, const Quaternion& q, const Vector3& s) {
  float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
  float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  return {{(1 - (yy + zz)) * s.x, (xy + wz) * s.x, (xz - wy) * s.x, 0},
          {(xy - wz) * s.y, (1 - (xx + zz)) * s.y, (yz + wx) * s.y, 0},
          {(xz + wy) * s.z, (yz - wx) * s.z, (1 - (xx + yy)) * s.z, 0},
          {p.x, p.y, p.z, 1}};
}

}  // namespace plat
