#pragma once
// Rotations as unit quaternions (x, y, z, w) in the left-handed frame (+x right, +y up, +z forward).
// a * b applies b first, then a. Euler angles are degrees applied Z first, then X, then Y:
// Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
// `==` compares Dot(a, b) > 1 - 1e-6 as is, so q and -q (the same rotation) are not equal.
#include "Platform/Math/Vector3.h"

namespace plat {

struct Quaternion {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

  static constexpr float kEqualDot = 1.0f - 1e-6f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

  // Degrees, each in [0, 360).
  Vector3 eulerAngles() const;
  Quaternion normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }
  // Angle in degrees (0..360) and unit axis; (1, 0, 0) for the identity.
  void ToAngleAxis(float& angleDeg, Vector3& axis) const;

  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Identity when q is (near) zero.
  static Quaternion Normalize(const Quaternion& q);
  static constexpr Quaternion Inverse(const Quaternion& q);
  static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
  // Maps +z to forward and keeps +y as close to up as possible. Zero forward gives identity;
  // forward parallel to up falls back to FromToRotation(+z, forward).
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
  // Shortest-arc rotation taking the direction of `from` to that of `to`.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  // Degrees between the two rotations (0..180).
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Normalised linear interpolation along the shorter arc.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Turns `from` towards `to` by at most maxDegrees (never past it).
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

  static const Quaternion identity;
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
constexpr Quaternion& operator*=(Quaternion& a, const Quaternion& b) { return a = a * b; }

// Rotates v by q (q is expected to be unit length).
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
  // v + 2w(u x v) + 2u x (u x v), with u the vector part.
  Vector3 u{q.x, q.y, q.z};
  Vector3 t = 2.0f * Vector3::Cross(u, v);
  return v + q.w * t + Vector3::Cross(u, t);
}

constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
  return Quaternion::Dot(a, b) > Quaternion::kEqualDot;
}

constexpr Quaternion Quaternion::Inverse(const Quaternion& q) {
  float n = Dot(q, q);
  if (n == 0.0f) return identity;
  float inv = 1.0f / n;
  return {-q.x * inv, -q.y * inv, -q.z * inv, q.w * inv};
}

}  // namespace plat
