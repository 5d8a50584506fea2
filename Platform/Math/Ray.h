#pragma once
// Rays, planes and the ray-vs-shape tests the physics casts are built on. Every test returns the
// distance along the ray's unit direction to the first hit at or beyond the origin; a ray that starts
// inside a box or sphere hits at distance 0.
#include <optional>

#include "Platform/Math/Quaternion.h"

namespace plat {

struct Ray {
  Vector3 origin;
  Vector3 direction{0.0f, 0.0f, 1.0f};  // unit length (zero when built from a zero vector)

  constexpr Ray() = default;
  Ray(const Vector3& o, const Vector3& dir) : origin(o), direction(dir.normalized()) {}

  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Points p with Dot(normal, p) + distance == 0; normal is unit length.
struct Plane {
  Vector3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;

  constexpr Plane() = default;
  Plane(const Vector3& n, float d) : normal(n.normalized()), distance(d) {}
  Plane(const Vector3& n, const Vector3& point) : normal(n.normalized()), distance(-Vector3::Dot(normal, point)) {}
  // Through three points; the normal follows the left-hand winding a -> b -> c.
  Plane(const Vector3& a, const Vector3& b, const Vector3& c)
      : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

  constexpr float GetDistanceToPoint(const Vector3& p) const { return Vector3::Dot(normal, p) + distance; }
  constexpr bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
  constexpr bool SameSide(const Vector3& a, const Vector3& b) const {
    float da = GetDistanceToPoint(a), db = GetDistanceToPoint(b);
    return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
  }
  constexpr Vector3 ClosestPointOnPlane(const Vector3& p) const { return p - normal * GetDistanceToPoint(p); }
  constexpr Plane flipped() const { return Plane(-normal, -distance, 0); }
  constexpr void Flip() { *this = flipped(); }
  constexpr void Translate(const Vector3& t) { distance += Vector3::Dot(normal, t); }

  // Engine-style cast: `enter` gets the signed distance along the ray (0 when parallel) and the result
  // says whether the hit is in front of the origin (enter > 0).
  bool Raycast(const Ray& ray, float& enter) const;

 private:
  constexpr Plane(const Vector3& n, float d, int) : normal(n), distance(d) {}
};

// Ray against the axis-aligned box [min, max].
std::optional<float> RayBox(const Ray& ray, const Vector3& min, const Vector3& max);
// Ray against a box with the given centre, half extents and rotation.
std::optional<float> RayOrientedBox(const Ray& ray, const Vector3& center, const Vector3& halfExtents,
                                    const Quaternion& rotation);
std::optional<float> RaySphere(const Ray& ray, const Vector3& center, float radius);
// Hits at distance >= 0 only; a ray parallel to the plane misses (even when lying in it).
std::optional<float> RayPlane(const Ray& ray, const Plane& plane);

}  // namespace plat
