#pragma once
// What both asset modules share: packaged-file reads with the hot-fix override and the
// expansion file, the owner form of loads (the handle joins the unload list), three queues of
// instantiation requests and the deferred load callbacks drained by the per-frame pass, and the
// timer of the unload pass. The loads themselves, instantiation and the unload pass belong to
// the module that derives from it.
//
// Per-frame pass, in order: every next-frame request (also those queued meanwhile), up to 20
// slow ones, one one-per-frame request, every deferred load callback (also those queued
// meanwhile); then the unload timer on game time, the pass every 30 s. A request without a
// callback is dropped unrun. The queues wait while the module is not initialised (the plug-in
// passes Update to initialised modules only).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Base/Lifetime.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/Module.h"

namespace Tavorine {

class BaseAssetService : public Module, public IAssetService {
  PLAT_TYPE(BaseAssetService, Module, "Tavorine.BaseAssetService")

 public:
  static void Reflect(plat::TypeBuilder<BaseAssetService>& t);

  static constexpr int kSlowPerFrame = 20;

  struct InstanceRequest {
    InstanceCallback callback;
    std::string assetName;
  };
  struct LoadedCallback {
    AssetCallback callback;
    std::shared_ptr<IAsset> asset;
  };

  BaseAssetService();
  ~BaseAssetService() override;

  using IAssetService::Instantiate;
  using IAssetService::LoadAssetAsync;

  Bytes LoadFile(const std::string& path, bool readHotfix) override;
  void LoadFileAsync(const std::string& path, BytesCallback completed) override;

  std::shared_ptr<IAsset> LoadAssetAsync(std::string_view assetName, const AssetType& type,
                                         AssetCallback completed) override = 0;
  // The load above, then Attack(autoDestroyOwner) and the handle joins the unload list.
  std::shared_ptr<IAsset> LoadAssetAsync(std::string_view assetName, const AssetType& type, AssetCallback completed,
                                         plat::EngineObject* autoDestroyOwner) override;
  std::shared_ptr<IAsset> LoadSceneAssetAsync(std::string_view assetName, bool addictive,
                                              AssetCallback completed) override = 0;
  void Instantiate(std::string_view assetName, InstanceCallback completed) override = 0;

  void InstantiateNextFrame(std::string_view assetName, InstanceCallback completed) override;
  void InstantiateOnePerFrame(std::string_view assetName, InstanceCallback completed) override;
  void InstantiateSlowly(std::string_view assetName, InstanceCallback completed) override;

  // At once; the delayed form after `fadeTime` seconds of game time.
  void Destroy(plat::EngineObject* obj) override;
  void Destroy(plat::EngineObject* obj, float fadeTime) override;
  plat::GameObject* Instantiate(const plat::GameObject& original) override;
  void SetOBBPath(std::string_view obbPath) override { obbPath_ = obbPath; }
  void UnloadUnusedAssets() override {}

  // Hands a load completion to the next per-frame pass.
  void LoadCallbackInUpdate(AssetCallback completed, std::shared_ptr<IAsset> asset);

  void Update() override;

  // ---- state, for the modules and for tests ----
  const std::vector<std::shared_ptr<IAsset>>& Assets() const { return assets_; }
  const std::string& obbPath() const { return obbPath_; }
  bool HasPool(const std::string& assetName) const { return objectHasPool_.count(assetName) != 0; }
  float UnloadTimer() const { return unloadUnusedAssetTimer_; }
  float UnloadPeriod() const { return unloadUnusedAssetTime_; }

 protected:
  std::weak_ptr<IAssetService> assetService_;
  plat::Weak<plat::GameObject> holder_;
  std::unordered_map<std::string, bool> objectHasPool_;
  std::vector<std::shared_ptr<IAsset>> assets_;
  std::string obbPath_;
  std::deque<InstanceRequest> instanceOnePerFrameQueue_;
  std::deque<InstanceRequest> instanceSlowlyQueue_;
  std::deque<InstanceRequest> instanceQueue_;
  std::deque<LoadedCallback> loadAssetQueue_;
  float unloadUnusedAssetTime_ = 30.0f;
  float unloadUnusedAssetTimer_ = 0.0f;

 private:
  void Run(InstanceRequest& r);
};

}  // namespace Tavorine
