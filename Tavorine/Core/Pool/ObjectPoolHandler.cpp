/*
 * Publishes its scene object as the manager's parking place; the reference is weak, so DeSpawn
 * finds no holder once that object is gone.
 */
#include "Tavorine/Core/Pool/ObjectPoolHandler.h"

#include "Platform/Scene/GameObject.h"
#include "Tavorine/Core/Pool/ObjectPoolMgr.h"

namespace Tavorine {

void ObjectPoolHandler::Start() { ObjectPoolMgr::GetInstance().handler_ = plat::MakeWeak(gameObject()); }

void ObjectPoolHandler::OnDestroy() { ObjectPoolMgr::GetInstance().ClearAllPool(); }

}  // namespace Tavorine
