/*
 * Registers the entity's interface, its three data members and its seven hooks with the runtime's
 * type system, so that they can be found by name.
 */
#include "Tavorine/Core/Scene/ScenoLikeEntity.h"

namespace Tavorine {

void ScenoLikeEntity::Reflect(plat::TypeBuilder<ScenoLikeEntity>& t) {
  t.Implements<IScenoLike>();
  t.Field("enable", &ScenoLikeEntity::enable)
      .Field("needUpdate", &ScenoLikeEntity::needUpdate)
      .Field("transform", &ScenoLikeEntity::transform);
  PLAT_METHOD(t, OnEnable);
  PLAT_METHOD(t, Start);
  PLAT_METHOD(t, Update);
  PLAT_METHOD(t, OnDisable);
  PLAT_METHOD(t, OnDestroy);
  PLAT_METHOD(t, LateUpdate);
  PLAT_METHOD(t, FixedUpdate);
}

}  // namespace Tavorine
