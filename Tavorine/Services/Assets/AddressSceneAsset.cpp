/*
 * Wraps a catalog scene load whose reference is given back once, by the last Release, by
 * UnloadScene or by the destructor, whichever comes first.
 */
#include "Tavorine/Services/Assets/AddressSceneAsset.h"

#include <utility>

#include "Platform/Catalog/ContentCatalog.h"

namespace Tavorine {

AddressSceneAsset::AddressSceneAsset(plat::AsyncHandle<plat::SceneInstance> handle, std::string assetName,
                                     float releaseTime)
    : AddressHandle(std::move(assetName), releaseTime), handdler_(std::move(handle)) {}

AddressSceneAsset::~AddressSceneAsset() {
  if (Held()) ReleaseLoad();
}

plat::Scene* AddressSceneAsset::scene() const {
  const plat::SceneInstance* s = Held() ? handdler_.Result() : nullptr;
  return s ? s->scene.get() : nullptr;
}

void AddressSceneAsset::UnloadScene() {
  if (!Held() || !handdler_.Result()) return;
  // Marked first, so that neither a later Release nor the destructor gives the handle back again.
  MarkReleased();
  plat::ContentCatalog::UnloadScene(handdler_, true);
}

}  // namespace Tavorine
