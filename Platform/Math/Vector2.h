/*
 * Supplies 2-D vector arithmetic for float and integer coordinates, plus the hashing needed to use
 * either as a container key. The float type leans on two tolerances, one for deciding when a
 * vector is too short to have a direction and one for approximate equality. The integer type
 * compares exactly and converts implicitly to the float type. Float keys must pair the exact hash
 * with the exact comparison, while integer keys work through std::hash and their own ==.
 */
#pragma once
// 2-D float and int vectors. `==` on Vector2 is approximate (difference shorter than 1e-5);
// Equals is exact and is what hashing and ordered keys should use.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "Platform/Math/Mathf.h"

namespace plat {

struct Vector2 {
  float x = 0.0f, y = 0.0f;

  // A length, compared with magnitude(); vectors no longer than this normalise to zero.
  static constexpr float kNormalizeEpsilon = 1e-5f;
  // Compared with a squared length, hence the square of the 1e-5 tolerance.
  static constexpr float kEqualSqrEpsilon = 1e-10f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  // There is no range check: every index other than 0 selects y.
  constexpr float operator[](int i) const { return i == 0 ? x : y; }
  constexpr float& operator[](int i) { return i == 0 ? x : y; }

  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector2 normalized() const;
  void Normalize() { *this = normalized(); }
  // Follows float comparison, so -0 equals 0 and a vector holding NaN does not equal itself.
  constexpr bool Equals(const Vector2& o) const { return x == o.x && y == o.y; }

  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static inline float Distance(const Vector2& a, const Vector2& b);
  // t outside 0..1 extrapolates along the line. At t = 1 rounding may leave the result slightly
  // off b.
  static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static inline Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDelta);
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
  }
  static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
  }
  // A quarter turn counter-clockwise with the length kept: (1, 0) becomes (0, 1).
  static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
  static constexpr Vector2 Reflect(const Vector2& dir, const Vector2& normal);
  static inline Vector2 ClampMagnitude(const Vector2& v, float maxLength);
  // Unsigned angle in degrees, 0..180; 0 when either vector is (near) zero.
  static inline float Angle(const Vector2& from, const Vector2& to);
  // Positive when `to` is counter-clockwise from `from`.
  static inline float SignedAngle(const Vector2& from, const Vector2& to);

  // Only declared here because the type is still incomplete inside its own body; the definitions
  // follow the struct.
  static const Vector2 zero, one, up, down, left, right;
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }
constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(const Vector2& a, float d) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator*(float d, const Vector2& a) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator/(const Vector2& a, float d) { return {a.x / d, a.y / d}; }
constexpr Vector2& operator+=(Vector2& a, const Vector2& b) { return a = a + b; }
constexpr Vector2& operator-=(Vector2& a, const Vector2& b) { return a = a - b; }
constexpr Vector2& operator*=(Vector2& a, float d) { return a = a * d; }
constexpr Vector2& operator/=(Vector2& a, float d) { return a = a / d; }
// Closeness does not carry over: x values 0, 0.8e-5 and 1.6e-5 match neighbour to neighbour, yet
// the first and last differ.
constexpr bool operator==(const Vector2& a, const Vector2& b) {
  return (a - b).sqrMagnitude() < Vector2::kEqualSqrEpsilon;
}

inline Vector2 Vector2::normalized() const {
  float m = magnitude();
  // Short vectors give zero instead of a division by almost nothing. A NaN length fails the test
  // too and also gives zero.
  return m > kNormalizeEpsilon ? *this / m : zero;
}
inline float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
inline Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDelta) {
  Vector2 d = target - current;
  float sq = d.sqrMagnitude();
  // Equal points return early so the division below never sees a zero length. The squared
  // comparison would lose the sign of maxDelta, hence the separate check: a negative value moves
  // away from the target, so from (0, 0) towards (3, 0) with -1 the result is (-1, 0).
  if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
  return current + d / std::sqrt(sq) * maxDelta;
}
constexpr Vector2 Vector2::Reflect(const Vector2& dir, const Vector2& normal) {
  // Needs a unit normal, otherwise the length changes. For (1, -1) and normal (0, 1) the dot is
  // -1, giving (1, 1).
  return dir - 2.0f * Dot(normal, dir) * normal;
}
inline Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
  float sq = v.sqrMagnitude();
  // Comparing squares avoids the root for vectors already short enough. (3, 4) limited to 2 is
  // scaled by 2/5 to (1.2, 1.6).
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}
inline float Vector2::Angle(const Vector2& from, const Vector2& to) {
  float den = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (den < 1e-15f) return 0.0f;
  // Rounding can push the cosine just past 1 or -1, where acos returns NaN, so it is clamped
  // first.
  return std::acos(Mathf::Clamp(Dot(from, to) / den, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
inline float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
  // The 2-D cross product supplies the sign: right to up gives 1 and so +90 degrees, up to right
  // gives -1 and so -90.
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

struct Vector2Int {
  int x = 0, y = 0;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
  // Floats hold integers exactly only up to 2^24 in size; larger coordinates may be rounded.
  constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

  constexpr int operator[](int i) const { return i == 0 ? x : y; }
  constexpr int& operator[](int i) { return i == 0 ? x : y; }

  // The sum is computed in int and must fit: with equal components, 32767 is the largest that
  // does. magnitude() and Distance() inherit this limit.
  constexpr int sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }

  static float Distance(const Vector2Int& a, const Vector2Int& b) {
    return Vector2Int{a.x - b.x, a.y - b.y}.magnitude();
  }
  static constexpr Vector2Int Min(const Vector2Int& a, const Vector2Int& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
  }
  static constexpr Vector2Int Max(const Vector2Int& a, const Vector2Int& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
  }
  static constexpr Vector2Int Scale(const Vector2Int& a, const Vector2Int& b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2Int FloorToInt(const Vector2& v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
  static Vector2Int CeilToInt(const Vector2& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
  static Vector2Int RoundToInt(const Vector2& v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }

  static const Vector2Int zero, one, up, down, left, right;
};

inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

constexpr Vector2Int operator+(const Vector2Int& a, const Vector2Int& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2Int operator-(const Vector2Int& a, const Vector2Int& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2Int operator*(const Vector2Int& a, const Vector2Int& b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vector2Int operator-(const Vector2Int& a) { return {-a.x, -a.y}; }
constexpr Vector2Int operator*(const Vector2Int& a, int d) { return {a.x * d, a.y * d}; }
constexpr Vector2Int operator*(int d, const Vector2Int& a) { return {a.x * d, a.y * d}; }
// Integer division truncates towards zero, so -3 / 2 gives -1, not -2. d must not be 0.
constexpr Vector2Int operator/(const Vector2Int& a, int d) { return {a.x / d, a.y / d}; }
constexpr Vector2Int& operator+=(Vector2Int& a, const Vector2Int& b) { return a = a + b; }
constexpr Vector2Int& operator-=(Vector2Int& a, const Vector2Int& b) { return a = a - b; }
constexpr bool operator==(const Vector2Int& a, const Vector2Int& b) { return a.x == b.x && a.y == b.y; }

namespace detail {
// Shifted copies of the running hash enter the sum, so the order of the values matters; callers
// start from 0 and chain one call per component.
constexpr std::size_t HashMix(std::size_t h, std::uint32_t v) { return h ^ (v + 0x9e3779b9u + (h << 6) + (h >> 2)); }
}  // namespace detail

// Exact-bits key helpers for unordered containers of float vectors (approximate == would break hashing).
struct Vector2ExactHash {
  std::size_t operator()(const Vector2& v) const {
    // Adding 0.0f turns -0 into +0. Equals treats the two as equal, so they must hash alike
    // although their bits differ.
    return detail::HashMix(detail::HashMix(0, std::bit_cast<std::uint32_t>(v.x + 0.0f)),
                           std::bit_cast<std::uint32_t>(v.y + 0.0f));
  }
};
// Companion to Vector2ExactHash: vectors equal here have equal hashes, apart from nothing looser
// being accepted.
struct Vector2ExactEq {
  constexpr bool operator()(const Vector2& a, const Vector2& b) const { return a.Equals(b); }
};

}  // namespace plat

// Lets Vector2Int serve as a key in the standard unordered containers without naming a hash.
// Negative components wrap to distinct unsigned values, so equal vectors hash equally.
template <>
struct std::hash<plat::Vector2Int> {
  std::size_t operator()(const plat::Vector2Int& v) const {
    return plat::detail::HashMix(plat::detail::HashMix(0, static_cast<std::uint32_t>(v.x)),
                                 static_cast<std::uint32_t>(v.y));
  }
};
