/*
 * Gives out the result of a catalog load while it is held and its type matches, and returns the
 * load on destruction.
 */
#include "Tavorine/Services/Assets/AddressAsset.h"

#include <utility>

namespace Tavorine {

AddressAsset::AddressAsset(plat::OpHandle handle, const AssetType& type, std::string assetName, float releaseTime)
    : AddressHandle(std::move(assetName), releaseTime), handdler_(std::move(handle)), type_(&type) {}

// Done here because the base destructor can no longer reach this class's ReleaseLoad; the Held
// test avoids a second release.
AddressAsset::~AddressAsset() {
  if (Held()) ReleaseLoad();
}

void* AddressAsset::asset(const std::type_info& type) const {
  if (!Held() || type != *type_->type) return nullptr;
  const auto& core = handdler_.core();
  if (!core || !core->Valid() || core->status != plat::OpStatus::Succeeded || !core->result ||
      !core->resultType || *core->resultType != *type_->load)
    return nullptr;
  return type_->view(core->result.get());
}

}  // namespace Tavorine
