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
  static ObjectPoolMgr m_instance;
  return m_instance;
}

ObjectPool& ObjectPoolMgr::GetPool(const std::string& name) {
  auto it = m_poolList.find(name);
  if (it == m_poolList.end()) it = m_poolList.emplace(name, std::make_shared<ObjectPool>()).first;
  return *it->second;
}

void ObjectPoolMgr::ClearPool(const std::string& name) {
  auto it = m_poolList.find(name);
  if (it == m_poolList.end()) return;
  const std::shared_ptr<ObjectPool> pool = it->second;
  m_poolList.erase(it);
  pool->Clear();
}

void ObjectPoolMgr::ClearAllPool() {
  std::map<std::string, std::shared_ptr<ObjectPool>, std::less<>> pools;
  pools.swap(m_poolList);
  for (auto& [name, pool] : pools) pool->Clear();
}

void ObjectPoolMgr::TryCleanPool() {
  for (auto& [name, pool] : m_poolList) pool->TryClean();
}

bool ObjectPoolMgr::IsAnyInPool(const plat::GameObject* obj) {
  const auto* item = obj ? obj->GetComponent<ObjectPoolItem>() : nullptr;
  return item && GetPool(item->m_pool_name).avaliableCount() > 0;
}

}  // namespace Tavorine
