#pragma once
// Shapes the physics ray casts test, placed by their object's transform at the time of each cast.
// Only enabled colliders on objects active in a loaded scene take part.
#include <optional>

#include "Platform/Math/Ray.h"
#include "Platform/Physics/RaycastHit.h"
#include "Platform/Physics/detail/Registry.h"
#include "Platform/Scene/GameObject.h"

namespace plat {

class Collider : public Behaviour {
  PLAT_TYPE(Collider, Behaviour, "Platform.Collider")

 public:
  ~Collider() override;

  // Kept for queries that leave triggers out (see QueryTriggerInteraction).
  bool isTrigger = false;

  // This shape alone, whatever its layer, trigger flag or enabled state.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;

  // Distance along the ray to the first point of the shape at or beyond the origin (0 when the
  // origin is inside) and the world normal there (against the ray when the origin is inside).
  virtual bool Intersect(const Ray& ray, float& distance, Vector3& normal) const = 0;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  Collider() = default;
  Collider(const Collider&) = default;

 private:
  detail::RegistrySlot slot_;
};

namespace detail {
// In the order they were enabled.
const Registry<Collider>& EnabledColliders();
}  // namespace detail

}  // namespace plat
