#pragma once
// The bookkeeping both catalog handles share: a reference count, the owners the asset is tied
// to (weak, oldest first) and the earliest real time at which the unload pass may release it.
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Base/Lifetime.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"

namespace Tavorine {

class AddressHandle : public IAsset {
 public:
  const std::string& assetName() const override { return assetName_; }
  // Appends the owner (null: one already gone), then Retain.
  void Attack(plat::EngineObject* owner) override;
  void Retain() override { ++refCount_; }
  // At zero (never below) the catalog load is given back and the owners are forgotten.
  void Release() override;
  // 0 before the release time; 1 without owners; else a destroyed oldest owner leaves with one
  // Release, then 2 while references remain and 1 when none.
  int Process() override;

  std::int32_t RefCount() const { return refCount_; }
  std::size_t OwnerCount() const { return attackObjects_.size(); }
  float releaseTime() const { return fReleaseTime; }

 protected:
  AddressHandle(std::string assetName, float releaseTime);
  // Gives the catalog's reference back; called once.
  virtual void ReleaseLoad() = 0;
  bool Held() const { return held_; }
  void MarkReleased() { held_ = false; }

  std::vector<plat::Weak<plat::EngineObject>> attackObjects_;  // a short queue: oldest first
  std::int32_t refCount_ = 0;
  std::string assetName_;
  float fReleaseTime;

 private:
  bool held_ = true;
};

}  // namespace Tavorine
