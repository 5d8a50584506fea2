#pragma once
// Axis-aligned box stored as centre and half extents. Contains and Intersects include the faces.
#include <optional>

#include "Platform/Math/Ray.h"

namespace plat {

struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  // Takes the full size, like the engine's constructor.
  constexpr Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
  static constexpr Bounds FromMinMax(const Vector3& mn, const Vector3& mx) {
    Bounds b;
    b.SetMinMax(mn, mx);
    return b;
  }

  constexpr Vector3 size() const { return extents * 2.0f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  constexpr void SetSize(const Vector3& s) { extents = s * 0.5f; }
  constexpr void SetMinMax(const Vector3& mn, const Vector3& mx) {
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
  }

  constexpr void Encapsulate(const Vector3& p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  constexpr void Encapsulate(const Bounds& b) {
    Encapsulate(b.center - b.extents);
    Encapsulate(b.center + b.extents);
  }
  // Grows the size by `amount` on every axis (half on each side).
  constexpr void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
  constexpr void Expand(const Vector3& amount) { extents += amount * 0.5f; }

  constexpr bool Contains(const Vector3& p) const {
    Vector3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
  }
  constexpr bool Intersects(const Bounds& b) const {
    Vector3 mn = min(), mx = max(), bmn = b.min(), bmx = b.max();
    return mn.x <= bmx.x && mx.x >= bmn.x && mn.y <= bmx.y && mx.y >= bmn.y && mn.z <= bmx.z && mx.z >= bmn.z;
  }
  constexpr Vector3 ClosestPoint(const Vector3& p) const { return Vector3::Min(Vector3::Max(p, min()), max()); }
  constexpr float SqrDistance(const Vector3& p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }

  // Distance to the first hit (0 when the origin is inside).
  bool IntersectRay(const Ray& ray, float& distance) const {
    std::optional<float> d = RayBox(ray, min(), max());
    distance = d.value_or(0.0f);
    return d.has_value();
  }
  bool IntersectRay(const Ray& ray) const { return RayBox(ray, min(), max()).has_value(); }
};

constexpr bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }

}  // namespace plat
