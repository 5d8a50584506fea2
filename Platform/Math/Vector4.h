/*
 * Extends the three-component vector with w, which takes part in lengths, dot products,
 * interpolation and comparison just like the others. The guarded operations are defined after the
 * class because they rely on the operators and on the zero constant. Conversions to the smaller
 * vectors simply cut components off, so passing a value through one of them loses w.
 */
#pragma once
// 4-D float vector; converts implicitly to and from Vector3/Vector2 (missing components are 0).
#include "Platform/Math/Vector3.h"

namespace plat {

struct Vector4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

  // Limits a length, while kEqualSqrEpsilon limits a squared length; both amount to 1e-5.
  static constexpr float kNormalizeEpsilon = 1e-5f;
  static constexpr float kEqualSqrEpsilon = 1e-10f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(const Vector3& v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}  // NOLINT
  constexpr Vector4(const Vector2& v) : x(v.x), y(v.y) {}                                  // NOLINT
  // Discards w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6), not (1, 2, 3). Homogeneous
  // coordinates must be divided by the caller first.
  constexpr operator Vector3() const { return {x, y, z}; }
  constexpr operator Vector2() const { return {x, y}; }

  // Indices are not checked; anything other than 0, 1 or 2 selects w.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector4 normalized() const;
  void Normalize() { *this = normalized(); }
  constexpr bool Equals(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

  static constexpr float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static inline float Distance(const Vector4& a, const Vector4& b);
  static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  }
  static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static inline Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDelta);
  static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
  }
  static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
  }
  static constexpr Vector4 Project(const Vector4& v, const Vector4& onNormal);

  static const Vector4 zero, one;
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(const Vector4& a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
constexpr Vector4 operator*(float d, const Vector4& a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
constexpr Vector4 operator/(const Vector4& a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
constexpr Vector4& operator+=(Vector4& a, const Vector4& b) { return a = a + b; }
constexpr Vector4& operator-=(Vector4& a, const Vector4& b) { return a = a - b; }
constexpr Vector4& operator*=(Vector4& a, float d) { return a = a * d; }
constexpr Vector4& operator/=(Vector4& a, float d) { return a = a / d; }
// A difference in w alone makes two vectors unequal, even when their Vector3 parts match.
constexpr bool operator==(const Vector4& a, const Vector4& b) {
  return (a - b).sqrMagnitude() < Vector4::kEqualSqrEpsilon;
}

// Since w counts towards the length, (0, 3, 0, 4) becomes (0, 0.6, 0, 0.8). Lengths of 1e-5 or
// less give zero.
inline Vector4 Vector4::normalized() const {
  float m = magnitude();
  return m > kNormalizeEpsilon ? *this / m : zero;
}
inline float Vector4::Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
inline Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDelta) {
  Vector4 d = target - current;
  float sq = d.sqrMagnitude();
  // Returning target itself makes arrival exact and keeps a zero distance away from the division.
  // A negative maxDelta skips the squared test and steps away from the target.
  if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
  return current + d / std::sqrt(sq) * maxDelta;
}
// onNormal may have any length, as the factor is divided by its square; one too short for that
// gives zero.
constexpr Vector4 Vector4::Project(const Vector4& v, const Vector4& onNormal) {
  float sq = Dot(onNormal, onNormal);
  if (sq < Mathf::Epsilon) return zero;
  return onNormal * (Dot(v, onNormal) / sq);
}

}  // namespace plat
