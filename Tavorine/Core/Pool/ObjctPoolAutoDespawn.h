#pragma once
// A pooled instance that parks itself m_despawn_delay seconds (game time) after every spawn,
// the first creation included. Parking or destroying it earlier cancels the wait.
#include "Tavorine/Core/Pool/ObjectPoolItem.h"

namespace Tavorine {

class ObjctPoolAutoDespawn : public ObjectPoolItem {
  PLAT_COMPONENT(ObjctPoolAutoDespawn, ObjectPoolItem, "Tavorine.ObjctPoolAutoDespawn")

 public:
  static void Reflect(plat::TypeBuilder<ObjctPoolAutoDespawn>& t);

  ObjctPoolAutoDespawn() = default;
  ObjctPoolAutoDespawn(const ObjctPoolAutoDespawn&) = default;

  // Spelt as the stored templates and the module spell it.
  float m_despawn_delay = 2.0f;

  using ObjectPoolItem::Disable;
  void Disable() override { ObjectPoolItem::Disable(); }
  // "OnSpawn" starts the wait.
  bool OnMessage(std::string_view message) override;

 private:
  plat::Routine DespawnLater();
};

}  // namespace Tavorine
