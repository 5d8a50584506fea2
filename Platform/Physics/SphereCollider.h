#pragma once
// A sphere in the object's local space; its radius grows with the largest axis of the lossy scale.
#include "Platform/Physics/Collider.h"

namespace plat {

class SphereCollider final : public Collider {
  PLAT_COMPONENT(SphereCollider, Collider, "Platform.SphereCollider")

 public:
  SphereCollider() = default;
  SphereCollider(const SphereCollider&) = default;

  Vector3 center = Vector3::zero;
  float radius = 0.5f;

  bool Intersect(const Ray& ray, float& distance, Vector3& normal) const override;
};

}  // namespace plat
