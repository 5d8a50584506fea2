/*
 * Intersects a ray with a plane rebuilt from the transform on each call; the outputs are written
 * only on a hit.
 */
#include "Platform/Physics/PlaneCollider.h"

namespace plat {

Plane PlaneCollider::plane() const {
  const Transform* t = transform();
  return t ? Plane(t->up(), t->position()) : Plane();
}

bool PlaneCollider::Intersect(const Ray& ray, float& distance, Vector3& normal) const {
  if (!transform()) return false;
  const Plane p = plane();
  std::optional<float> d = RayPlane(ray, p);
  if (!d) return false;
  distance = *d;
  // A ray travelling along the normal comes from behind, so direction (0, 1, 0) on an up-facing
  // plane yields (0, -1, 0).
  normal = Vector3::Dot(ray.direction, p.normal) > 0.0f ? -p.normal : p.normal;
  return true;
}

}  // namespace plat
