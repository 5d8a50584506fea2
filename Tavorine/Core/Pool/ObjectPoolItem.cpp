/*
 * Gives an object its side of the pooling contract. ObjectPool calls OnObjectSpawn and
 * OnObjectDespawn, which pass the event on as messages, while Disable goes the other way and asks
 * the pool named in m_pool_name to take the object back. Nested items register with an ancestor
 * through SearchParent, so despawning the outer object sends them to their own pools as well.
 */
#include "Tavorine/Core/Pool/ObjectPoolItem.h"

#include <exception>

#include "Platform/Base/Console.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Transform.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Pool/ObjectPoolMgr.h"

namespace Tavorine {

void ObjectPoolItem::Reflect(plat::TypeBuilder<ObjectPoolItem>& t) {
  t.Field("m_max_spawn_number_high", &ObjectPoolItem::m_max_spawn_number_high)
      .Field("m_max_spawn_number_mid", &ObjectPoolItem::m_max_spawn_number_mid)
      .Field("m_max_spawn_number_low", &ObjectPoolItem::m_max_spawn_number_low)
      .Field("m_max_spawn_number", &ObjectPoolItem::m_max_spawn_number)
      .Field("m_pool_name", &ObjectPoolItem::m_pool_name)
      .Property("maxSpawnNumber", &ObjectPoolItem::maxSpawnNumber, &ObjectPoolItem::SetMaxSpawnNumber)
      .Property("poolName", &ObjectPoolItem::poolName, &ObjectPoolItem::SetPoolName);
}

// parkedIn_ keeps its null default, so a copy of a parked instance is not taken for one that is
// already parked.
ObjectPoolItem::ObjectPoolItem(const ObjectPoolItem& o)
    : Behaviour(o),
      m_max_spawn_number_high(o.m_max_spawn_number_high),
      m_max_spawn_number_mid(o.m_max_spawn_number_mid),
      m_max_spawn_number_low(o.m_max_spawn_number_low),
      m_max_spawn_number(o.m_max_spawn_number),
      m_pool_name(o.m_pool_name),
      orgScale_(o.orgScale_) {}

void ObjectPoolItem::Awake() {
  orgScale_ = transform()->lossyScale();
  UpdateMaxSpawnNumber();
}

void ObjectPoolItem::UpdateMaxSpawnNumber() {
  // With the default fields this gives 3 on HIGH, 2 on MEDIUM and 1 on any other level. It
  // replaces whatever limit was stored before, and Awake runs it.
  switch (CoreUtils::GetGraphicLevel()) {
    case CoreUtils::GraphicLevel::HIGH: m_max_spawn_number = m_max_spawn_number_high; break;
    case CoreUtils::GraphicLevel::MEDIUM: m_max_spawn_number = m_max_spawn_number_mid; break;
    default: m_max_spawn_number = m_max_spawn_number_low; break;
  }
}

void ObjectPoolItem::Disable() {
  ObjectPoolMgr::GetInstance().GetPool(m_pool_name).DeSpawn(gameObject(), m_pool_name);
}

void ObjectPoolItem::Disable(float delay) { StartRoutine(DisableAfter(delay)); }

plat::Routine ObjectPoolItem::DisableAfter(float delay) {
  co_await plat::WaitForSeconds{delay};
  // Catches what the virtual Disable or a despawn handler throws, so the error is logged instead
  // of leaving the routine.
  try {
    Disable();
  } catch (const std::exception& e) {
    plat::Console::Error(e.what());
  }
}

bool ObjectPoolItem::IsActive() const { return gameObject() && gameObject()->activeInHierarchy(); }

void ObjectPoolItem::OnObjectSpawn() { SendMessage("OnSpawn"); }

void ObjectPoolItem::OnObjectDespawn() {
  // Taken first: a child's despawn may run code that registers again.
  std::vector<plat::Weak<ObjectPoolItem>> children;
  children.swap(childPoolItem_);
  // Each child looks up its own pool, which may differ from the parent's. Weak references let
  // children destroyed in the meantime drop out.
  for (const auto& c : children)
    if (ObjectPoolItem* child = c.get()) child->Disable();
  // DeSpawn has already moved the object under the holder, so this becomes its local scale there.
  transform()->SetLocalScale(orgScale_);
  SendMessage("OnDespawn");
}

void ObjectPoolItem::SearchParent() {
  const plat::Transform* t = transform();
  if (!t) return;
  // Starts at the parent so that an item never registers with itself. For item C under a plain
  // object under item A, the plain object is skipped and C registers with A.
  for (plat::Transform* p = t->parent(); p; p = p->parent()) {
    if (auto* item = p->gameObject()->GetComponent<ObjectPoolItem>()) {
      item->RegisterChild(this);
      return;
    }
  }
}

void ObjectPoolItem::RegisterChild(ObjectPoolItem* obj) {
  // Duplicates are not filtered; the second despawn of a child that is already parked is ignored
  // by its pool.
  if (obj) childPoolItem_.push_back(plat::MakeWeak(obj));
}

}  // namespace Tavorine
