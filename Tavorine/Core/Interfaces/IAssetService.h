#pragma once
// The asset service: packaged files, assets and scenes loaded by key into reference-counted
// handles, scene objects made from object templates (at once, next frame, one per frame or
// slowly), and their destruction. Main thread only; every completion runs on the main thread.
//
//   auto assets = CoreUtils::assetService();
//   assets->LoadAssetAsync<plat::TextAsset>("cfg/Intro", [](const std::shared_ptr<IAsset>& h) {
//     if (auto* t = h->asset<plat::TextAsset>()) Use(t->text());
//   }, ownerObject);
//   assets->Instantiate("ui/Panel", [](plat::GameObject* go) { ... });
//
// A handle owns its load: the loaded object lives while a handle references it and the load is
// held (its count above zero). Keep the handle, or tie it to an owner through the owner form,
// for as long as the asset is used.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Platform/Base/Console.h"
#include "Platform/Scene/EngineObject.h"
#include "Platform/Scene/Instantiate.h"
#include "Platform/Scene/Prefab.h"
#include "Tavorine/Core/Plugin/IModule.h"

namespace plat {
class GameObject;
class Scene;
}  // namespace plat

namespace Tavorine {

// What a load asks for, and how the content catalog's result becomes it: a scene object is
// loaded as an object template (plat::Prefab) and handed out as the template's root.
struct AssetType {
  const std::type_info* type = nullptr;  // the type asked for
  const std::type_info* load = nullptr;  // the type the catalog's loaders give
  void* (*view)(void* loaded) = nullptr;
  bool sceneObject = false;

  template <class T>
  static const AssetType& Of();
};

// One loaded asset or scene, reference-counted.
class IAsset {
 public:
  virtual ~IAsset() = default;

  // The key it was loaded with (also when a stand-in was loaded instead).
  virtual const std::string& assetName() const = 0;
  // The loaded scene (scene loads only); null otherwise or once unloaded.
  virtual plat::Scene* scene() const = 0;
  // Unloads the loaded scene (scene loads only).
  virtual void UnloadScene() = 0;
  // The loaded object when it is a `type`; null while loading, after a failed load, once the
  // load is released, or for another type.
  virtual void* asset(const std::type_info& type) const = 0;
  template <class T>
  T* asset() const {
    return static_cast<T*>(asset(typeid(T)));
  }
  // Ties the asset to an owner (one more reference); a null owner counts as one already gone.
  virtual void Attack(plat::EngineObject* owner) = 0;
  // One reference less; at zero the load is released.
  virtual void Release() = 0;
  virtual void Retain() = 0;
  // The unload pass's check: 0 not yet due, 1 may leave the service's list, 2 still referenced.
  virtual int Process() = 0;
};

class IAssetService : public virtual IModule {
  PLAT_INTERFACE(IAssetService, "Tavorine.IAssetService")

 public:
  using Bytes = std::vector<std::uint8_t>;
  using BytesCallback = std::function<void(Bytes bytes)>;
  using AssetCallback = std::function<void(const std::shared_ptr<IAsset>& asset)>;
  using InstanceCallback = std::function<void(plat::GameObject* instance)>;

  // Every operation has a default for stand-ins that serve only some of them: it logs that the
  // operation is not served and does nothing (loads give no handle and never call back).

  // Reads a file now. Inside the read-only content folder: the hot-fix copy when `readHotfix`
  // and one exists, else the packaged file (empty when it is missing); outside it the file
  // itself (std::system_error when it cannot be read).
  virtual Bytes LoadFile(const std::string& /*path*/, bool /*readHotfix*/) {
    NotServed("LoadFile");
    return {};
  }
  // Reads a file later; a hot-fix copy of a packaged file always wins. `completed` gets no
  // bytes when the read failed.
  virtual void LoadFileAsync(const std::string& /*path*/, BytesCallback /*completed*/) { NotServed("LoadFileAsync"); }

  // Starts a load by key; `completed` gets the handle when it ends (never inside this call).
  // Null for an empty key. The caller owns the handle's references.
  virtual std::shared_ptr<IAsset> LoadAssetAsync(std::string_view /*assetName*/, const AssetType& /*type*/,
                                                 AssetCallback /*completed*/) {
    NotServed("LoadAssetAsync");
    return nullptr;
  }
  // The same, then the handle is tied to `autoDestroyOwner` and the unload pass releases it
  // once the owner is gone and the load is at least 30 s old.
  virtual std::shared_ptr<IAsset> LoadAssetAsync(std::string_view /*assetName*/, const AssetType& /*type*/,
                                                 AssetCallback /*completed*/,
                                                 plat::EngineObject* /*autoDestroyOwner*/) {
    NotServed("LoadAssetAsync");
    return nullptr;
  }
  template <class T>
  std::shared_ptr<IAsset> LoadAssetAsync(std::string_view assetName, AssetCallback completed) {
    return LoadAssetAsync(assetName, AssetType::Of<T>(), std::move(completed));
  }
  template <class T>
  std::shared_ptr<IAsset> LoadAssetAsync(std::string_view assetName, AssetCallback completed,
                                         plat::EngineObject* autoDestroyOwner) {
    return LoadAssetAsync(assetName, AssetType::Of<T>(), std::move(completed), autoDestroyOwner);
  }
  // Loads a scene by key, added to the loaded ones when `addictive`, else in their place.
  virtual std::shared_ptr<IAsset> LoadSceneAssetAsync(std::string_view /*assetName*/, bool /*addictive*/,
                                                      AssetCallback /*completed*/) {
    NotServed("LoadSceneAssetAsync");
    return nullptr;
  }

  // A scene object made from the named template, handed to `completed` at once or after the
  // load (pooled templates come from their pool).
  virtual void Instantiate(std::string_view /*assetName*/, InstanceCallback /*completed*/) { NotServed("Instantiate"); }
  // Queued: all of them run in the next per-frame pass.
  virtual void InstantiateNextFrame(std::string_view /*assetName*/, InstanceCallback /*completed*/) {
    NotServed("InstantiateNextFrame");
  }
  // Queued: one runs per pass.
  virtual void InstantiateOnePerFrame(std::string_view /*assetName*/, InstanceCallback /*completed*/) {
    NotServed("InstantiateOnePerFrame");
  }
  // Queued: up to 20 run per pass.
  virtual void InstantiateSlowly(std::string_view /*assetName*/, InstanceCallback /*completed*/) {
    NotServed("InstantiateSlowly");
  }
  // Destroys a scene object (or parks it in its pool); nothing for null.
  virtual void Destroy(plat::EngineObject* obj) { plat::DestroyImmediate(obj); }
  virtual void Destroy(plat::EngineObject* obj, float fadeTime) { plat::Destroy(obj, fadeTime); }
  // A plain copy of a loaded template or a scene object: no pool, no handle.
  virtual plat::GameObject* Instantiate(const plat::GameObject& original) { return plat::Instantiate(original); }
  // The expansion-file path of the main scene's settings (set by the framework entry).
  virtual void SetOBBPath(std::string_view obbPath) = 0;
  // Runs the unload pass now.
  virtual void UnloadUnusedAssets() {}

 private:
  static void NotServed(const char* op) {
    plat::Console::Error(std::string("IAssetService.") + op + ": not served by this asset module");
  }
};

template <class T>
const AssetType& AssetType::Of() {
  static const AssetType t{&typeid(T), &typeid(T), [](void* p) { return p; }, false};
  return t;
}

template <>
inline const AssetType& AssetType::Of<plat::GameObject>() {
  static const AssetType t{&typeid(plat::GameObject), &typeid(plat::Prefab),
                           [](void* p) -> void* { return &static_cast<plat::Prefab*>(p)->root(); }, true};
  return t;
}

}  // namespace Tavorine
