#pragma once
// The asset module over the content catalog, registered under Tavorine.IAssetService (class
// Tavorine.AddressAssetService for "Plugin.xml").
//
// Set-up waits for the logging module, points the catalog at the hot-fix settings file when
// there is one, initialises the catalog and then creates the pool holder "AddressAssetService".
// Loads go by content key. A key the catalog refuses at once loads the fallback template in its
// place (scene-object loads; an error names both). Scene-object loads complete in the next
// per-frame pass, other loads when the catalog completes; completions that arrive before set-up
// has ended wait for the first pass after it. Templates carrying an ObjectPoolItem are spawned
// through their pool, and Destroy parks their instances there; anything else is destroyed at
// once. The unload pass empties idle pools and releases handles whose owners are gone.
#include <string>
#include <string_view>

#include "Platform/Catalog/AsyncHandle.h"
#include "Platform/Catalog/ContentCatalog.h"
#include "Tavorine/Services/Assets/BaseAssetService.h"

namespace Tavorine {

class AddressAssetService : public BaseAssetService {
  PLAT_TYPE(AddressAssetService, BaseAssetService, "Tavorine.AddressAssetService")

 public:
  static void Reflect(plat::TypeBuilder<AddressAssetService>& t);

  static constexpr std::string_view kHolderName = "AddressAssetService";
  // The content must provide an object template under this key (or the one set).
  static constexpr std::string_view kDefaultFallbackTemplate = "Fallback";

  AddressAssetService();
  ~AddressAssetService() override;

  void Init() override;

  using BaseAssetService::Instantiate;
  using BaseAssetService::LoadAssetAsync;

  std::shared_ptr<IAsset> LoadAssetAsync(std::string_view assetName, const AssetType& type,
                                         AssetCallback completed) override;
  std::shared_ptr<IAsset> LoadSceneAssetAsync(std::string_view assetName, bool addictive,
                                              AssetCallback completed) override;
  void Instantiate(std::string_view assetName, InstanceCallback completed) override;
  void Destroy(plat::EngineObject* obj) override;
  // The fade is not used.
  void Destroy(plat::EngineObject* obj, float fadeTime) override;
  void UnloadUnusedAssets() override;

  const std::string& FallbackTemplate() const { return fallbackTemplate_; }
  void SetFallbackTemplate(std::string key) { fallbackTemplate_ = std::move(key); }
  plat::GameObject* Holder() const { return holder_.get(); }

 private:
  void StartCatalog();
  void OnCatalogReady(const plat::OpHandle& init);
  void OnTemplate(const std::string& name, const std::shared_ptr<IAsset>& h, const InstanceCallback& completed);

  std::string fallbackTemplate_{kDefaultFallbackTemplate};
  bool setupStarted_ = false;
};

}  // namespace Tavorine
