#pragma once
// An infinite plane through the object's world position with the transform's up as its normal.
// It is hit from either side; the hit normal faces the ray's origin.
#include "Platform/Physics/Collider.h"

namespace plat {

class PlaneCollider final : public Collider {
  PLAT_COMPONENT(PlaneCollider, Collider, "Platform.PlaneCollider")

 public:
  PlaneCollider() = default;
  PlaneCollider(const PlaneCollider&) = default;

  Plane plane() const;
  bool Intersect(const Ray& ray, float& distance, Vector3& normal) const override;
};

}  // namespace plat
