#pragma once
// One hit of a physics ray cast. The collider is held weakly: a hit kept past its collider's
// destruction gives null from collider(), transform() and gameObject().
#include "Platform/Math/Ray.h"
#include "Platform/Scene/EngineObject.h"

namespace plat {

class Collider;
class GameObject;
class Transform;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;

  RaycastHit() = default;
  RaycastHit(const Collider& c, const Ray& ray, float d, const Vector3& n);

  Collider* collider() const { return collider_.get(); }
  GameObject* gameObject() const;
  Transform* transform() const;

 private:
  Weak<Collider> collider_;
};

}  // namespace plat
