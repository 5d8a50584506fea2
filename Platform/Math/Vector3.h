/*
 * Holds float and int triples as plain values, with the vector geometry the float one needs and
 * functors for using both as container keys. Short operations are defined in the class body; those
 * that need a guard against tiny or zero lengths follow it, once the constants and operators they
 * use exist. Results are returned by value, and only Normalize, the compound assignments and
 * methods taking non-const references change an existing vector. Two notions of equality live side
 * by side: the tolerant operator suits comparing computed positions, while hashing and ordering
 * must use the exact functors.
 */
#pragma once
// 3-D float and int vectors in a left-handed frame: +x right, +y up, +z forward.
// `==` is approximate (difference shorter than 1e-5); Equals is exact.
#include "Platform/Math/Vector2.h"

namespace plat {

struct Vector3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  // Compared with a length, whereas kEqualSqrEpsilon is compared with a squared length. Since 1e-5
  // squared is 1e-10, both stand for the same distance, so change them together.
  static constexpr float kNormalizeEpsilon = 1e-5f;
  static constexpr float kEqualSqrEpsilon = 1e-10f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
  constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT: implicit like the engine's
  // Drops z silently. With the implicit constructor above, a trip through Vector2 and back
  // compiles without a cast and returns z as 0.
  constexpr operator Vector2() const { return {x, y}; }

  // There is no range check: any index other than 0 or 1 selects z, so -1 and 7 read z too.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const;
  void Normalize() { *this = normalized(); }
  // Exact comparison still treats 0.0 and -0.0 as equal, which Vector3ExactHash has to allow for.
  // A vector with a NaN component is not equal even to itself.
  constexpr bool Equals(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }

  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters, since swapping the arguments flips the result. Cross(right, up) gives z = 1 * 1
  // - 0 * 0 = 1, which is forward.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
  static inline float Magnitude(const Vector3& v) { return v.magnitude(); }
  static constexpr float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
  static inline float Distance(const Vector3& a, const Vector3& b);
  // A t outside 0..1 extrapolates along the line: from x = 2 to x = 6, t = 1.5 gives 2 + 4 * 1.5 =
  // 8. Lerp clamps t first, so it stays between the ends.
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static inline Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Works on each component alone, so the result may equal neither input: (1, 5, 0) and (3, 2, 0)
  // give (1, 2, 0).
  static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  // Zero when onNormal is zero.
  static constexpr Vector3 Project(const Vector3& v, const Vector3& onNormal);
  static constexpr Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
  static constexpr Vector3 Reflect(const Vector3& dir, const Vector3& normal);
  static inline Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  // Unsigned angle in degrees, 0..180; 0 when either vector is (near) zero.
  static inline float Angle(const Vector3& from, const Vector3& to);
  // Angle signed by which side of `axis` the turn from `from` to `to` lies (left-hand rule).
  static inline float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  // Spherical interpolation of direction and linear of length.
  static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
  static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
  // Turns `current` towards `target` by at most maxRadians and changes its length by at most maxMagnitudeDelta.
  static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadians,
                               float maxMagnitudeDelta);
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed = Mathf::Infinity);
  static void OrthoNormalize(Vector3& normal, Vector3& tangent);

  // The type is still incomplete inside its own body, so these can only be declared here; the
  // constexpr definitions must come after the closing brace.
  static const Vector3 zero, one, up, down, left, right, forward, back;
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(const Vector3& a, float d) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator*(float d, const Vector3& a) { return {a.x * d, a.y * d, a.z * d}; }
// Does not check for d = 0; normalized, MoveTowards and ClampMagnitude each rule that out before
// dividing.
constexpr Vector3 operator/(const Vector3& a, float d) { return {a.x / d, a.y / d, a.z / d}; }
constexpr Vector3& operator+=(Vector3& a, const Vector3& b) { return a = a + b; }
constexpr Vector3& operator-=(Vector3& a, const Vector3& b) { return a = a - b; }
constexpr Vector3& operator*=(Vector3& a, float d) { return a = a * d; }
constexpr Vector3& operator/=(Vector3& a, float d) { return a = a / d; }
// Not transitive: x values 0, 0.8e-5 and 1.6e-5 are equal to their neighbours, yet the first and
// last differ. That makes it unfit for hash or map keys.
constexpr bool operator==(const Vector3& a, const Vector3& b) {
  return (a - b).sqrMagnitude() < Vector3::kEqualSqrEpsilon;
}

// A length of 1e-5 or less gives zero instead of a direction made of rounding noise, so callers
// must expect a result that is not unit length. A NaN length fails the comparison and gives zero
// as well. (3, 0, 4) has length 5 and gives (0.6, 0, 0.8).
inline Vector3 Vector3::normalized() const {
  float m = magnitude();
  return m > kNormalizeEpsilon ? *this / m : zero;
}
inline float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
inline Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  Vector3 d = target - current;
  float sq = d.sqrMagnitude();
  // The zero test prevents a division by zero below. The sign test is needed because squaring
  // would hide a negative maxDelta, which moves away from the target. From the origin to (10, 0,
  // 0), a maxDelta of 3 gives (3, 0, 0), 12 returns the target exactly, and -3 gives (-3, 0, 0).
  if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
  return current + d / std::sqrt(sq) * maxDelta;
}
// Dividing by the squared length means onNormal need not be a unit vector. For v = (3, 4, 0) and
// onNormal = (2, 0, 0) the factor is 6 / 4 = 1.5, giving (3, 0, 0).
constexpr Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  float sq = Dot(onNormal, onNormal);
  if (sq < Mathf::Epsilon) return zero;
  return onNormal * (Dot(v, onNormal) / sq);
}
// With a zero normal nothing is subtracted and v comes back unchanged.
constexpr Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  return v - Project(v, planeNormal);
}
// The normal must have unit length, because nothing here divides by it. Direction (1, -1, 0) on
// normal (0, 1, 0) gives (1, 1, 0), but a normal of (0, 2, 0) would give (1, 7, 0).
constexpr Vector3 Vector3::Reflect(const Vector3& dir, const Vector3& normal) {
  return dir - 2.0f * Dot(normal, dir) * normal;
}
// Comparing squares saves the square root for vectors already short enough. Limiting (3, 4, 0) to
// 2 finds 25 > 4 and gives (1.2, 1.6, 0).
inline Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  float sq = v.sqrMagnitude();
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}
inline float Vector3::Angle(const Vector3& from, const Vector3& to) {
  float den = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (den < 1e-15f) return 0.0f;
  // Rounding can push the cosine of nearly parallel vectors just past 1 or -1, where acos returns
  // NaN; the clamp prevents that.
  return std::acos(Mathf::Clamp(Dot(from, to) / den, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
// Only the sign of the dot product is used, so axis need not be normalized. From forward to right
// the cross product is up, so about the up axis the angle is +90, and swapping the two gives -90.
inline float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

// Integer counterpart with exact equality. It turns into Vector3 implicitly, but the way back goes
// through FloorToInt, CeilToInt or RoundToInt, so the caller has to choose the rounding.
struct Vector3Int {
  int x = 0, y = 0, z = 0;

  constexpr Vector3Int() = default;
  constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr operator Vector3() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }

  constexpr int operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr int& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

  // Summed in int, so components must stay small: 46340 squared fits in 32 bits, 46341 squared
  // does not. magnitude and Distance share this limit because they convert to float only
  // afterwards.
  constexpr int sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }

  static float Distance(const Vector3Int& a, const Vector3Int& b) {
    return Vector3Int{a.x - b.x, a.y - b.y, a.z - b.z}.magnitude();
  }
  static constexpr Vector3Int Min(const Vector3Int& a, const Vector3Int& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  static constexpr Vector3Int Max(const Vector3Int& a, const Vector3Int& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  static constexpr Vector3Int Scale(const Vector3Int& a, const Vector3Int& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  static Vector3Int FloorToInt(const Vector3& v) {
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
  }
  static Vector3Int CeilToInt(const Vector3& v) {
    return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
  }
  static Vector3Int RoundToInt(const Vector3& v) {
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
  }

  static const Vector3Int zero, one, up, down, left, right, forward, back;
};

inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};
inline constexpr Vector3Int Vector3Int::up{0, 1, 0};
inline constexpr Vector3Int Vector3Int::down{0, -1, 0};
inline constexpr Vector3Int Vector3Int::left{-1, 0, 0};
inline constexpr Vector3Int Vector3Int::right{1, 0, 0};
inline constexpr Vector3Int Vector3Int::forward{0, 0, 1};
inline constexpr Vector3Int Vector3Int::back{0, 0, -1};

constexpr Vector3Int operator+(const Vector3Int& a, const Vector3Int& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3Int operator-(const Vector3Int& a, const Vector3Int& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3Int operator-(const Vector3Int& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3Int operator*(const Vector3Int& a, int d) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3Int operator*(int d, const Vector3Int& a) { return {a.x * d, a.y * d, a.z * d}; }
// Integer division truncates towards zero, so -3 / 2 gives -1 and not -2. The divisor must not be
// 0.
constexpr Vector3Int operator/(const Vector3Int& a, int d) { return {a.x / d, a.y / d, a.z / d}; }
constexpr Vector3Int& operator+=(Vector3Int& a, const Vector3Int& b) { return a = a + b; }
constexpr Vector3Int& operator-=(Vector3Int& a, const Vector3Int& b) { return a = a - b; }
constexpr bool operator==(const Vector3Int& a, const Vector3Int& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

struct Vector3ExactHash {
  std::size_t operator()(const Vector3& v) const {
    // Adding 0.0f turns -0.0 into +0.0. The two compare equal but have different bits, so without
    // it equal keys could hash differently.
    std::size_t h = detail::HashMix(0, std::bit_cast<std::uint32_t>(v.x + 0.0f));
    h = detail::HashMix(h, std::bit_cast<std::uint32_t>(v.y + 0.0f));
    return detail::HashMix(h, std::bit_cast<std::uint32_t>(v.z + 0.0f));
  }
};
// The partner of Vector3ExactHash in unordered containers, where keys that compare equal must have
// equal hashes.
struct Vector3ExactEq {
  constexpr bool operator()(const Vector3& a, const Vector3& b) const { return a.Equals(b); }
};
// Strict weak order on exact components, for ordered maps keyed by position.
struct Vector3ExactLess {
  // Each later component decides only when the earlier ones are equal. Keys must not contain NaN,
  // which would break the ordering.
  constexpr bool operator()(const Vector3& a, const Vector3& b) const {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
  }
};

}  // namespace plat

// Agrees with the exact operator==, as unordered containers require. The unsigned casts are well
// defined for negative coordinates: -1 becomes 4294967295.
template <>
struct std::hash<plat::Vector3Int> {
  std::size_t operator()(const plat::Vector3Int& v) const {
    std::size_t h = plat::detail::HashMix(0, static_cast<std::uint32_t>(v.x));
    h = plat::detail::HashMix(h, static_cast<std::uint32_t>(v.y));
    return plat::detail::HashMix(h, static_cast<std::uint32_t>(v.z));
  }
};
