#pragma once
// A catalog scene load, as a reference-counted handle. Scene handles never join the unload list.
#include <string>

#include "Platform/Catalog/AsyncHandle.h"
#include "Platform/Catalog/SceneLoader.h"
#include "Tavorine/Services/Assets/AddressHandle.h"

namespace Tavorine {

class AddressSceneAsset final : public AddressHandle {
 public:
  AddressSceneAsset(plat::AsyncHandle<plat::SceneInstance> handle, std::string assetName, float releaseTime);
  ~AddressSceneAsset() override;
  AddressSceneAsset(const AddressSceneAsset&) = delete;
  AddressSceneAsset& operator=(const AddressSceneAsset&) = delete;

  plat::Scene* scene() const override;
  // Unloads the scene; the catalog releases the handle when that is done.
  void UnloadScene() override;
  void* asset(const std::type_info&) const override { return nullptr; }

  const plat::AsyncHandle<plat::SceneInstance>& handle() const { return handdler_; }

 private:
  void ReleaseLoad() override { handdler_.Release(); }

  plat::AsyncHandle<plat::SceneInstance> handdler_;
};

}  // namespace Tavorine
