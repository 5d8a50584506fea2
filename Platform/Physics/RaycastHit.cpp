/*
 * Turns a collider and a distance along the ray into a hit, whose accessors go back through the
 * weak handle on each call and so can turn null later.
 */
#include "Platform/Physics/RaycastHit.h"

#include "Platform/Physics/Collider.h"

namespace plat {

RaycastHit::RaycastHit(const Collider& c, const Ray& ray, float d, const Vector3& n)
    : point(ray.GetPoint(d)), normal(n), distance(d),
      collider_(const_cast<Collider*>(&c), c.LifetimeToken()) {}

GameObject* RaycastHit::gameObject() const {
  Collider* c = collider();
  return c ? c->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
  Collider* c = collider();
  return c ? c->transform() : nullptr;
}

}  // namespace plat
