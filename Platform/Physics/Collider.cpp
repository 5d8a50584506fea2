/*
 * Registers colliders while they are enabled, for the scene-wide casts, and wraps a single shape's
 * Intersect into a hit.
 */
#include "Platform/Physics/Collider.h"

namespace plat {
namespace {

detail::Registry<Collider>& Colliders() {
  static detail::Registry<Collider> r;
  return r;
}

}  // namespace

const detail::Registry<Collider>& detail::EnabledColliders() { return Colliders(); }

Collider::~Collider() { Colliders().Remove(slot_); }

void Collider::OnEnable() { Colliders().Add(this, slot_); }
void Collider::OnDisable() { Colliders().Remove(slot_); }

std::optional<RaycastHit> Collider::Raycast(const Ray& ray, float maxDistance) const {
  float d = 0.0f;
  Vector3 n;
  // The negated comparison also turns a NaN distance or limit into a miss.
  if (!Intersect(ray, d, n) || !(d <= maxDistance)) return std::nullopt;
  return RaycastHit(*this, ray, d, n);
}

}  // namespace plat
