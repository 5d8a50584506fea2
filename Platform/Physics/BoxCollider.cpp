/*
 * Tests a ray against the box in world space, then works out the face normal in the box's own axes
 * and rotates it back.
 */
#include "Platform/Physics/BoxCollider.h"

namespace plat {

bool BoxCollider::Intersect(const Ray& ray, float& distance, Vector3& normal) const {
  const Transform* t = transform();
  if (!t) return false;
  const Quaternion rot = t->rotation();
  const Vector3 s = Vector3::Scale(size, t->lossyScale());
  // A mirroring scale is negative, but half extents must not be.
  const Vector3 half{Mathf::Abs(s.x) * 0.5f, Mathf::Abs(s.y) * 0.5f, Mathf::Abs(s.z) * 0.5f};
  const Vector3 c = t->TransformPoint(center);
  std::optional<float> d = RayOrientedBox(ray, c, half, rot);
  if (!d) return false;
  distance = *d;
  if (*d == 0.0f) {
    normal = -ray.direction;
    return true;
  }
  // The face the hit lies on is the one it is closest to.
  const Vector3 local = Quaternion::Inverse(rot) * (ray.GetPoint(*d) - c);
  int axis = 0;
  float best = Mathf::Infinity;
  for (int i = 0; i < 3; ++i) {
    // With half (1, 2, 3) and local (0.2, 2, -1) the gaps are 0.8, 0 and 2, so y wins.
    const float gap = Mathf::Abs(half[i] - Mathf::Abs(local[i]));
    if (gap < best) {
      best = gap;
      axis = i;
    }
  }
  Vector3 n = Vector3::zero;
  n[axis] = local[axis] < 0.0f ? -1.0f : 1.0f;
  normal = rot * n;
  return true;
}

}  // namespace plat
