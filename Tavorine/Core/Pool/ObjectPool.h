#pragma once
// The inactive instances of one object template, last parked on top. A spawn takes the top one
// (at once) or, when none is parked, loads the template through the asset service and makes a
// new one (later). A pool is idle from a despawn until the next spawn; an idle pool is emptied
// once 30 s of real time have passed since its last despawn. Main thread only.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/Lifetime.h"

namespace plat {
class GameObject;
}

namespace Tavorine {

class ObjectPool : public std::enable_shared_from_this<ObjectPool> {
 public:
  using SpawnCallback = std::function<void(plat::GameObject* instance)>;
  static constexpr float kInUse = std::numeric_limits<float>::max();

  // Names an unnamed pool after `ResourceName` (a named pool keeps its name), then spawns.
  void Spawn(const std::string& ResourceName, SpawnCallback action);
  // A parked instance: moved to the scene root, activated, "OnSpawn", `action` at once.
  // Otherwise a new instance of the pool's template, handed to `action` when it has loaded.
  void Spawn(SpawnCallback action);
  // Parks `obj` under the pools' holder: "OnDespawn", deactivated. Stamps the despawn time
  // first, also when the request is then ignored (already parked here, another pool's name, no
  // pool item). False, with an error logged, when there is no holder: the object stays as it is.
  bool DeSpawn(plat::GameObject* obj, const std::string& ResourceName);
  // Destroys the parked instances; instances in use are not tracked and stay.
  void Clear();
  // Clear when idle for at least the manager's clean time.
  void TryClean();

  float lastDespawnTime() const { return lastDespawnTime_; }
  void SetLastDespawnTime(float t) { lastDespawnTime_ = t; }
  int avaliableCount() const;
  const std::string& name() const { return poolObjName_; }
  std::int32_t spawnNumber() const { return spawnNumber_; }
  std::int32_t maxSpawnNumber() const { return maxSpawnNumber_; }

 private:
  void Create(SpawnCallback action);

  std::vector<plat::Weak<plat::GameObject>> pool_;
  std::string poolObjName_;
  std::int32_t spawnNumber_ = 0;
  std::int32_t maxSpawnNumber_ = 9999;
  float lastDespawnTime_ = kInUse;
};

}  // namespace Tavorine
