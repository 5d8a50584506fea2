/*
 * Computes where a ray meets planes, boxes and spheres, as a distance along its direction. The
 * oriented box is handled by carrying the ray into the box's frame and reusing the axis-aligned
 * test.
 */
#include "Platform/Math/Ray.h"

namespace plat {

bool Plane::Raycast(const Ray& ray, float& enter) const {
  float vdot = Vector3::Dot(ray.direction, normal);
  float ndot = -Vector3::Dot(ray.origin, normal) - distance;
  if (Mathf::Approximately(vdot, 0.0f)) {
    enter = 0.0f;
    return false;
  }
  enter = ndot / vdot;
  return enter > 0.0f;
}

std::optional<float> RayBox(const Ray& ray, const Vector3& min, const Vector3& max) {
  // Starting at 0 makes an origin inside the box report 0 and rejects boxes wholly behind the ray.
  float tmin = 0.0f, tmax = Mathf::Infinity;
  for (int i = 0; i < 3; ++i) {
    float o = ray.origin[i], d = ray.direction[i];
    if (d == 0.0f) {
      // Parallel to this slab: inside it or never.
      if (o < min[i] || o > max[i]) return std::nullopt;
      continue;
    }
    float inv = 1.0f / d;
    float t1 = (min[i] - o) * inv, t2 = (max[i] - o) * inv;
    if (t1 > t2) std::swap(t1, t2);
    // The ray is in the box only while in all three slabs, so the latest entry and earliest exit
    // count: spans [2, 5] and [3, 9] leave [3, 5].
    tmin = Mathf::Max(tmin, t1);
    tmax = Mathf::Min(tmax, t2);
    if (tmin > tmax) return std::nullopt;
  }
  return tmin;
}

std::optional<float> RayOrientedBox(const Ray& ray, const Vector3& center, const Vector3& halfExtents,
                                    const Quaternion& rotation) {
  // Into the box's frame; a rotation keeps lengths, so the distance carries over.
  Quaternion inv = Quaternion::Inverse(Quaternion::Normalize(rotation));
  Ray local;
  local.origin = inv * (ray.origin - center);
  local.direction = inv * ray.direction;
  return RayBox(local, -halfExtents, halfExtents);
}

std::optional<float> RaySphere(const Ray& ray, const Vector3& center, float radius) {
  Vector3 m = ray.origin - center;
  float b = Vector3::Dot(m, ray.direction);
  float c = Vector3::Dot(m, m) - radius * radius;
  if (c <= 0.0f) return 0.0f;         // origin inside or on the sphere
  if (b > 0.0f) return std::nullopt;  // outside and pointing away
  // This reduced quadratic needs a unit direction. Starting 5 before the centre with radius 2: b =
  // -5, c = 21, disc = 4, hit at 3.
  float disc = b * b - c;
  if (disc < 0.0f) return std::nullopt;
  return Mathf::Max(0.0f, -b - std::sqrt(disc));
}

std::optional<float> RayPlane(const Ray& ray, const Plane& plane) {
  float vdot = Vector3::Dot(ray.direction, plane.normal);
  if (Mathf::Approximately(vdot, 0.0f)) return std::nullopt;
  float t = -(Vector3::Dot(ray.origin, plane.normal) + plane.distance) / vdot;
  // The negated test also turns a NaN distance into a miss.
  if (!(t >= 0.0f)) return std::nullopt;
  return t;
}

}  // namespace plat
