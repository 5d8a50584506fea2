#pragma once
// A box in the object's local space (centre and size), rotated and scaled with the transform's
// world rotation and lossy scale.
#include "Platform/Physics/Collider.h"

namespace plat {

class BoxCollider final : public Collider {
  PLAT_COMPONENT(BoxCollider, Collider, "Platform.BoxCollider")

 public:
  BoxCollider() = default;
  BoxCollider(const BoxCollider&) = default;

  Vector3 center = Vector3::zero;
  Vector3 size = Vector3::one;

  bool Intersect(const Ray& ray, float& distance, Vector3& normal) const override;
};

}  // namespace plat
