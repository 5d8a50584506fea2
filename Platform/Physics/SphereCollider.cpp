/*
 * Intersects a ray with the sphere after moving its centre and radius to world space.
 */
#include "Platform/Physics/SphereCollider.h"

namespace plat {

bool SphereCollider::Intersect(const Ray& ray, float& distance, Vector3& normal) const {
  const Transform* t = transform();
  if (!t) return false;
  const Vector3 s = t->lossyScale();
  // Absolute values keep mirrored axes positive: scale (1, -3, 2) gives 3, so radius 0.5 becomes
  // 1.5.
  const float scale = Mathf::Max(Mathf::Abs(s.x), Mathf::Max(Mathf::Abs(s.y), Mathf::Abs(s.z)));
  const Vector3 c = t->TransformPoint(center);
  std::optional<float> d = RaySphere(ray, c, Mathf::Abs(radius) * scale);
  if (!d) return false;
  distance = *d;
  normal = *d == 0.0f ? -ray.direction : (ray.GetPoint(*d) - c).normalized();
  return true;
}

}  // namespace plat
