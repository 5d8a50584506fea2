/*
 * Owns the pools for the whole process and finds them by name. Lookups create a missing pool,
 * cleaning empties idle pools but keeps them in the map, and clearing removes them from the map
 * before their parked instances are destroyed.
 */
#include "Tavorine/Core/Pool/ObjectPoolMgr.h"

#include <vector>

#include "Platform/Scene/GameObject.h"
// Included for their registration: templates name these components, and this file is linked
// wherever pools are used.
#include "Tavorine/Core/Pool/ObjctPoolAutoDespawn.h"
#include "Tavorine/Core/Pool/ObjectPoolHandler.h"
#include "Tavorine/Core/Pool/ObjectPoolItem.h"

namespace Tavorine {

ObjectPoolMgr& ObjectPoolMgr::GetInstance() {
  static ObjectPoolMgr instance_;
  return instance_;
}

ObjectPool& ObjectPoolMgr::GetPool(const std::string& name) {
  auto it = poolList_.find(name);
  // The key is not passed on to the pool; it gets its name from the first Spawn that supplies one.
  if (it == poolList_.end()) it = poolList_.emplace(name, std::make_shared<ObjectPool>()).first;
  return *it->second;
}

void ObjectPoolMgr::ClearPool(const std::string& name) {
  auto it = poolList_.find(name);
  if (it == poolList_.end()) return;
  // This copy keeps the pool alive after the erase, so Clear can still run on it.
  const std::shared_ptr<ObjectPool> pool = it->second;
  poolList_.erase(it);
  pool->Clear();
}

void ObjectPoolMgr::ClearAllPool() {
  std::map<std::string, std::shared_ptr<ObjectPool>, std::less<>> pools;
  // Destruction may call back into the manager; with the map swapped out, GetPool can insert
  // without disturbing the loop.
  pools.swap(poolList_);
  for (auto& [name, pool] : pools) pool->Clear();
}

void ObjectPoolMgr::TryCleanPool() {
  for (auto& [name, pool] : poolList_) pool->TryClean();
}

bool ObjectPoolMgr::IsAnyInPool(const plat::GameObject* obj) {
  const auto* item = obj ? obj->GetComponent<ObjectPoolItem>() : nullptr;
  return item && GetPool(item->m_pool_name).avaliableCount() > 0;
}

}  // namespace Tavorine
