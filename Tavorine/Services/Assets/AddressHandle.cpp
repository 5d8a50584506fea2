/*
 * Counts the references to one catalog load and lets a periodic caller shed destroyed owners
 * through Process, at most one per call.
 */
#include "Tavorine/Services/Assets/AddressHandle.h"

#include <utility>

#include "Platform/Scene/Time.h"

namespace Tavorine {

AddressHandle::AddressHandle(std::string assetName, float releaseTime)
    : assetName_(std::move(assetName)), fReleaseTime(releaseTime) {}

void AddressHandle::Attack(plat::EngineObject* owner) {
  attackObjects_.push_back(plat::MakeWeak(owner));
  Retain();
}

void AddressHandle::Release() {
  if (--refCount_ > 0) return;
  refCount_ = 0;
  // An extra Release at 0 gives -1, which is set back to 0, and held_ keeps ReleaseLoad from
  // running twice.
  if (held_) {
    held_ = false;
    ReleaseLoad();
  }
  attackObjects_.clear();
}

int AddressHandle::Process() {
  if (plat::Time::realtimeSinceStartup() < fReleaseTime) return 0;
  if (attackObjects_.empty()) return 1;
  if (!attackObjects_.front()) {
    attackObjects_.erase(attackObjects_.begin());
    Release();
  }
  return refCount_ != 0 ? 2 : 1;
}

}  // namespace Tavorine
