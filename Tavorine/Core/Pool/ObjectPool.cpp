/*
 * Hands out instances of one template and takes them back. Spawn pops a parked instance, and when
 * none is left Create loads the template and builds one in a later callback. DeSpawn pushes the
 * instance back under the manager's holder. The pool and the item's parkedIn_ mark must agree: the
 * mark is set when an instance is pushed and cleared when it is popped.
 */
#include "Tavorine/Core/Pool/ObjectPool.h"

#include <algorithm>
#include <utility>

#include "Platform/Base/Console.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/Transform.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Pool/ObjectPoolItem.h"
#include "Tavorine/Core/Pool/ObjectPoolMgr.h"

namespace Tavorine {

void ObjectPool::Spawn(const std::string& ResourceName, SpawnCallback action) {
  if (poolObjName_.empty()) poolObjName_ = ResourceName;
  Spawn(std::move(action));
}

void ObjectPool::Spawn(SpawnCallback action) {
  // The largest float makes the idle time in TryClean hugely negative, so a pool that has spawned
  // since its last despawn is not emptied.
  lastDespawnTime_ = kInUse;
  while (!pool_.empty()) {
    plat::GameObject* obj = pool_.back().get();
    // Popped before any handler or callback runs, so a nested Spawn from one of them cannot take
    // the same instance.
    pool_.pop_back();
    if (!obj) continue;  // destroyed while parked
    auto* item = obj->GetComponent<ObjectPoolItem>();
    if (item) item->parkedIn_ = nullptr;
    obj->transform().SetParent(nullptr);
    obj->SetActive(true);
    if (item) item->OnObjectSpawn();
    if (action) action(obj);
    return;
  }
  Create(std::move(action));
}

void ObjectPool::Create(SpawnCallback action) {
  const auto assets = CoreUtils::assetService();
  if (!assets) {
    plat::Console::Error("ObjectPool: no asset service to load " + poolObjName_);
    return;
  }
  // Owner form without an owner: the handle joins the unload pass and lives while instances do.
  assets->LoadAssetAsync<plat::GameObject>(
      poolObjName_,
      [self = weak_from_this(), name = poolObjName_, action = std::move(action)](const std::shared_ptr<IAsset>& h) {
        // The service is asked for again because this runs when the load ends, and the earlier
        // pointer belonged to Create.
        const auto assets = CoreUtils::assetService();
        const plat::GameObject* tpl = h ? h->asset<plat::GameObject>() : nullptr;
        plat::GameObject* obj = nullptr;
        if (!tpl || !assets) {
          plat::Console::Error("no find " + name);
          // A failed load still produces an empty object under the asset's name, so the caller's
          // action has something to work on.
          obj = plat::GameObject::Create(name);
        } else {
          obj = assets->Instantiate(*tpl);
          if (obj) h->Attack(obj);
        }
        auto* item = obj ? obj->GetComponent<ObjectPoolItem>() : nullptr;
        if (item) {
          // Disable later finds the way back by this name, so it is set before "OnSpawn" can
          // trigger a despawn.
          item->m_pool_name = name;
          item->OnObjectSpawn();
          // The pool may have been dropped during the load; the instance is then still delivered,
          // just not counted.
          if (auto pool = self.lock()) {
            pool->maxSpawnNumber_ = item->m_max_spawn_number;
            // Counts instances created, not instances in use: a reuse leaves it alone and Clear
            // sets it back to 0.
            ++pool->spawnNumber_;
          }
        } else if (tpl) {
          plat::Console::Error(name + " not ObjectPoolItem");
        }
        if (action) action(obj);
      },
      nullptr);
}

bool ObjectPool::DeSpawn(plat::GameObject* obj, const std::string& ResourceName) {
  lastDespawnTime_ = plat::Time::realtimeSinceStartup();
  if (!obj || obj->IsDestroyed() || ResourceName != poolObjName_) return true;
  auto* item = obj->GetComponent<ObjectPoolItem>();
  // Without this check a second despawn would push the object twice, and two later spawns would
  // share it.
  if (item && item->parkedIn_ == this) return true;
  if (!item) {
    plat::Console::Error("ObjectPool.DeSpawn: " + obj->name() + " has no ObjectPoolItem");
    return true;
  }
  plat::GameObject* holder = ObjectPoolMgr::GetInstance().handler_.get();
  if (!holder) {
    plat::Console::Error("ObjectPool.DeSpawn: no ObjectPoolHandler in the scene to park " + obj->name());
    return false;
  }
  obj->transform().SetParent(&holder->transform());
  // Sent while the object is still active; deactivation follows only after the handlers have run.
  item->OnObjectDespawn();
  obj->SetActive(false);
  item->parkedIn_ = this;
  pool_.push_back(plat::MakeWeak(obj));
  return true;
}

void ObjectPool::Clear() {
  std::vector<plat::Weak<plat::GameObject>> parked;
  // The list is emptied first, so code run by the destruction sees a pool with nothing parked.
  parked.swap(pool_);
  for (const auto& p : parked) plat::Destroy(p.get());
  spawnNumber_ = 0;
}

void ObjectPool::TryClean() {
  // With a clean time of 30, a last despawn at 100 s lets the pool be emptied from 130 s on.
  const float idle = plat::Time::realtimeSinceStartup() - lastDespawnTime_;
  if (idle >= ObjectPoolMgr::GetInstance().cleanPoolTime_) Clear();
}

int ObjectPool::avaliableCount() const {
  return int(std::count_if(pool_.begin(), pool_.end(), [](const auto& p) { return bool(p); }));
}

}  // namespace Tavorine
