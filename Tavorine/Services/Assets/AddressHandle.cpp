#include "Tavorine/Services/Assets/AddressHandle.h"

#include <utility>

#include "Platform/Scene/Time.h"

namespace Tavorine {

AddressHandle::AddressHandle(std::string assetName, float releaseTime)
    : mAssetName(std::move(assetName)), fReleaseTime(releaseTime) {}

void AddressHandle::Attack(plat::EngineObject* owner) {
  mAttackObjects.push_back(plat::MakeWeak(owner));
  Retain();
}

void AddressHandle::Release() {
  if (--mRefCount > 0) return;
  mRefCount = 0;
  if (held_) {
    held_ = false;
    ReleaseLoad();
  }
  mAttackObjects.clear();
}

int AddressHandle::Process() {
  if (plat::Time::realtimeSinceStartup() < fReleaseTime) return 0;
  if (mAttackObjects.empty()) return 1;
  if (!mAttackObjects.front()) {
    mAttackObjects.erase(mAttackObjects.begin());
    Release();
  }
  return mRefCount != 0 ? 2 : 1;
}

}  // namespace Tavorine
