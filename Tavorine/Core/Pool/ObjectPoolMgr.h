#pragma once
// The object pools by asset name, and the holder object their parked instances live under
// (set by ObjectPoolHandler). The asset service's unload pass calls TryCleanPool.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Platform/Base/Lifetime.h"
#include "Tavorine/Core/Pool/ObjectPool.h"

namespace plat {
class GameObject;
}

namespace Tavorine {

class ObjectPoolMgr {
 public:
  static constexpr std::int32_t defaultMaxSpawnNumber_ = 9999;

  static ObjectPoolMgr& GetInstance();

  // Created empty and unnamed on first request.
  ObjectPool& GetPool(const std::string& name);
  void ClearPool(const std::string& name);
  // Empties every pool, then forgets them.
  void ClearAllPool();
  // TryClean on every pool; the pools stay.
  void TryCleanPool();
  // True when `obj` carries a pool item whose pool (created when missing) has a parked instance.
  bool IsAnyInPool(const plat::GameObject* obj);
  std::size_t PoolCount() const { return poolList_.size(); }

  plat::Weak<plat::GameObject> handler_;
  float cleanPoolTime_ = 30.0f;

 private:
  ObjectPoolMgr() = default;
  std::map<std::string, std::shared_ptr<ObjectPool>, std::less<>> poolList_;
};

}  // namespace Tavorine
