#pragma once
// The marker of a poolable template and of its instances: which pool an instance goes back to,
// the poolable objects nested in it (despawned with it), and its scale at creation (restored on
// every despawn). The spawn limits are recorded per graphic level; no rule consults them yet.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Base/Lifetime.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/Scene/Routine.h"

namespace Tavorine {

class ObjectPool;

class ObjectPoolItem : public plat::Behaviour {
  PLAT_COMPONENT(ObjectPoolItem, plat::Behaviour, "Tavorine.ObjectPoolItem")

 public:
  static void Reflect(plat::TypeBuilder<ObjectPoolItem>& t);

  ObjectPoolItem() = default;
  // A clone keeps the settings and the pool name; nested items register anew.
  ObjectPoolItem(const ObjectPoolItem& o);

  // The fields below named m_... keep the spelling the stored templates and the module use.
  std::int32_t m_max_spawn_number_high = 3;
  std::int32_t m_max_spawn_number_mid = 2;
  std::int32_t m_max_spawn_number_low = 1;
  std::int32_t m_max_spawn_number = 9999;
  std::vector<plat::Weak<ObjectPoolItem>> childPoolItem_;
  std::string m_pool_name;
  plat::Vector3 orgScale_ = plat::Vector3::one;

  // Records the world scale and picks the limit of the graphic level.
  void Awake() override;

  virtual void Reset() {}
  // Despawns its own object into the pool named m_pool_name.
  virtual void Disable();
  // Sends "OnSpawn".
  virtual void OnObjectSpawn();
  // Despawns the registered children, forgets them, restores the scale, sends "OnDespawn".
  virtual void OnObjectDespawn();

  // Disable after `delay` seconds of game time, unless the object is parked or destroyed first.
  void Disable(float delay);
  void UpdateMaxSpawnNumber();
  bool IsActive() const;
  // Registers with the nearest item on the parent or an ancestor of it.
  void SearchParent();
  void RegisterChild(ObjectPoolItem* obj);

  std::int32_t maxSpawnNumber() const { return m_max_spawn_number; }
  void SetMaxSpawnNumber(std::int32_t n) { m_max_spawn_number = n; }
  const std::string& poolName() const { return m_pool_name; }
  void SetPoolName(std::string name) { m_pool_name = std::move(name); }

 private:
  friend class ObjectPool;
  plat::Routine DisableAfter(float delay);

  const ObjectPool* parkedIn_ = nullptr;
};

}  // namespace Tavorine
