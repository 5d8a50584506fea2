#pragma once
// A catalog load of one asset, as a reference-counted handle. The handle owns the load: the
// catalog's reference goes back when the count reaches zero or, at the latest, when the last
// shared_ptr to the handle goes.
#include <string>

#include "Platform/Catalog/AsyncHandle.h"
#include "Tavorine/Services/Assets/AddressHandle.h"

namespace Tavorine {

class AddressAsset final : public AddressHandle {
 public:
  AddressAsset(plat::OpHandle handle, const AssetType& type, std::string assetName, float releaseTime);
  ~AddressAsset() override;
  AddressAsset(const AddressAsset&) = delete;
  AddressAsset& operator=(const AddressAsset&) = delete;

  plat::Scene* scene() const override { return nullptr; }
  void UnloadScene() override {}
  void* asset(const std::type_info& type) const override;

  const plat::OpHandle& handle() const { return handdler_; }
  const AssetType& type() const { return *type_; }

 private:
  void ReleaseLoad() override { handdler_.Release(); }

  plat::OpHandle handdler_;
  const AssetType* type_;
};

}  // namespace Tavorine
