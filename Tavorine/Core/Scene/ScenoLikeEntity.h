#pragma once
// Base of the component-like classes of the game-rules module: hosted by a BehaviourBinder on a
// scene object, which passes them the frame while `needUpdate` is set.
#include "Platform/Base/Lifetime.h"
#include "Platform/Runtime/Object.h"
#include "Platform/Scene/Transform.h"
#include "Tavorine/Core/Scene/IScenoLike.h"

namespace Tavorine {

class ScenoLikeEntity : public plat::Object, public IScenoLike {
  PLAT_TYPE(ScenoLikeEntity, plat::Object, "Tavorine.ScenoLikeEntity")

 public:
  static void Reflect(plat::TypeBuilder<ScenoLikeEntity>& t);

  // For the derived class's own use; the binder does not read it.
  bool enable = true;
  // The three frame passes reach the entity only while this is set.
  bool needUpdate = false;
  // The object the entity works on, set by its creator.
  plat::Weak<plat::Transform> transform;

  void OnEnable() override {}
  void Start() override {}
  void Update() override {}
  void OnDisable() override {}
  void OnDestroy() override {}
  void LateUpdate() override {}
  void FixedUpdate() override {}

 protected:
  ScenoLikeEntity() = default;
};

}  // namespace Tavorine
