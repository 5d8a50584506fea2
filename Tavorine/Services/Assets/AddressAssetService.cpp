/*
 * Starts the content catalog and, on top of it, serves asset and scene loads, game-object
 * instances and their destruction. Init waits for the log module if there is one, StartCatalog
 * chooses the settings file, and OnCatalogReady completes the service. Instantiate spawns from a
 * known pool or loads the template and lets OnTemplate choose between a pool and a plain copy.
 * Destroy hands pooled objects back and records their pool names, which lets later Instantiate
 * calls skip the load. UnloadUnusedAssets drops handles that have fallen due.
 */
#include "Tavorine/Services/Assets/AddressAssetService.h"

#include <exception>
#include <filesystem>
#include <utility>

#include "Platform/App/Application.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/Templates/TemplateAssets.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/ILogService.h"
#include "Tavorine/Core/Pool/ObjectPoolHandler.h"
#include "Tavorine/Core/Pool/ObjectPoolItem.h"
#include "Tavorine/Core/Pool/ObjectPoolMgr.h"
#include "Tavorine/Core/Version/VersionUtil.h"
#include "Tavorine/Services/Assets/AddressAsset.h"
#include "Tavorine/Services/Assets/AddressSceneAsset.h"
#include "Tavorine/Services/Assets/AssetLog.h"

namespace Tavorine {

namespace {

// Success alone is not enough: an operation that succeeded without a result counts as not loaded.
bool Loaded(const plat::OpHandle& h) { return h.Succeeded() && h.core() && h.core()->result; }

std::string Seconds() { return std::to_string(plat::Time::realtimeSinceStartup()); }

// Errors of an instantiation callback are logged; the frame goes on.
IAssetService::InstanceCallback Guarded(const std::string& name, IAssetService::InstanceCallback completed) {
  // An empty callback stays empty; a wrapper around it would pass the later tests for a callback
  // and then call nothing.
  if (!completed) return completed;
  return [name, completed = std::move(completed)](plat::GameObject* go) {
    try {
      completed(go);
    } catch (const std::exception& e) {
      assetlog::Error(name + " Callback Error: " + e.what());
    } catch (...) {
      assetlog::Error(name + " Callback Error: unknown exception");
    }
  };
}

}  // namespace

void AddressAssetService::Reflect(plat::TypeBuilder<AddressAssetService>& t) {
  t.Implements<IAssetService>();
  t.Constructor<>();
}

AddressAssetService::AddressAssetService() = default;
AddressAssetService::~AddressAssetService() = default;

void AddressAssetService::Init() {
  if (setupStarted_) return;
  setupStarted_ = true;
  auto log = CoreUtils::logService();
  if (!log) return StartCatalog();
  // The log module keeps the callback and may fire it again on a reload: start once.
  log->WaitInitAsync([self = WeakSelf(this), started = std::make_shared<bool>(false)] {
    // The flag is shared, so copies of this callback see the same value. The service is held
    // weakly and may be gone by the time the log module is ready.
    if (*started || !self) return;
    *started = true;
    self->StartCatalog();
  });
}

void AddressAssetService::StartCatalog() {
  const std::string settings = VersionUtil::HotfixContentorixPath(plat::ContentCatalog::kSubFolder) + "/" +
                               plat::ContentCatalog::kSettingsFile;
  assetlog::InfoGreen("catalog settings: " + settings);
  std::error_code ec;
  // An existing hot-fix settings file becomes the stored path. Without one, a stored path inside
  // the persistent data folder is a leftover and is deleted, while a path elsewhere is kept. With
  // the error code, a path that cannot be examined counts as absent instead of throwing.
  if (std::filesystem::exists(settings, ec)) {
    plat::PlayerPrefs::SetString(plat::ContentCatalog::kRuntimeDataPathKey, settings);
  } else if (plat::PlayerPrefs::GetString(plat::ContentCatalog::kRuntimeDataPathKey)
                 .find(plat::Application::persistentDataPath()) != std::string::npos) {
    plat::PlayerPrefs::DeleteKey(plat::ContentCatalog::kRuntimeDataPathKey);
  }
  plat::InstallTemplateAssets();
  assetlog::Info("content catalog set-up starts at " + Seconds());
  auto init = plat::ContentCatalog::Initialize();
  init.OnCompleted([self = WeakSelf(this)](const plat::AsyncHandle<plat::ResourceLocator>& h) {
    if (self) self->OnCatalogReady(h);
  });
}

void AddressAssetService::OnCatalogReady(const plat::OpHandle& init) {
  assetlog::Info("content catalog set-up ends at " + Seconds());
  // A failed set-up is only logged; the service still completes, so whatever waits for it goes on
  // and meets the failure in its own loads.
  if (!init.Succeeded()) assetlog::Error("content catalog set-up failed: " + init.Error());
  if (plat::GameObject* holder = plat::GameObject::Create(std::string(kHolderName))) {
    holder->AddComponent<ObjectPoolHandler>();
    holder_ = plat::MakeWeak(holder);
  }
  plat::ContentCatalog::SetExceptionHandler(nullptr);
  // Comes last, so the pool holder has been set up before the service counts as initialised.
  OnInitialized();
}

// Returns the handle at once, usually before the load has ended. The callback gets the same handle
// after a failure too, so it must check the asset. An empty name returns null and never calls
// back.
std::shared_ptr<IAsset> AddressAssetService::LoadAssetAsync(std::string_view assetName, const AssetType& type,
                                                            AssetCallback completed) {
  if (assetName.empty()) {
    assetlog::Error("LoadAssetAsync param assetName is null");
    return nullptr;
  }
  const std::string name(assetName);
  plat::OpHandle h(plat::ContentCatalog::LoadAsset(name, *type.load));
  // Only a scene object whose load has already ended without a result gets the fallback. A load
  // that fails later keeps its failed handle, and OnTemplate deals with the missing template.
  if (type.sceneObject && h.IsDone() && !Loaded(h)) {
    assetlog::Error("LoadAssetAsync " + name + ": " + h.Error() + "; the fallback template \"" +
                    fallbackTemplate_ + "\" stands in");
    // The failed load's reference must go back before h is overwritten, as nothing else here holds
    // that handle.
    h.Release();
    h = plat::OpHandle(plat::ContentCatalog::LoadAsset(fallbackTemplate_, *type.load));
  }
  // The release time is now plus the unload delay: with a delay of 60, a load made at second 100
  // gets 160.
  auto asset = std::make_shared<AddressAsset>(h, type, name,
                                              plat::Time::realtimeSinceStartup() + unloadUnusedAssetTime_);
  const bool deferred = type.sceneObject;
  // The lambda keeps the asset handle alive until the load ends. Failures are logged before the
  // service is checked, so they are reported even if it has gone. Scene objects always take the
  // queued path, so their callbacks do not run inside the catalog's completion.
  plat::catalog::AddHandler(
      h.core(), [self = WeakSelf(this), asset, completed = std::move(completed), deferred](
                    const std::shared_ptr<plat::catalog::OpCore>& op) {
        if (op->status == plat::OpStatus::Failed)
          assetlog::Error("LoadAssetAsync " + asset->assetName() + ": " + op->error);
        AddressAssetService* s = self.get();
        if (!s) return;
        // Before set-up has ended the pass does not run yet: the callback waits for its first one.
        if (deferred || !s->Initialized()) return s->LoadCallbackInUpdate(completed, asset);
        if (completed) completed(asset);
      });
  return asset;
}

std::shared_ptr<IAsset> AddressAssetService::LoadSceneAssetAsync(std::string_view assetName, bool addictive,
                                                                 AssetCallback completed) {
  const std::string name(assetName);
  auto h = plat::ContentCatalog::LoadScene(name, addictive, true, 100);
  auto asset = std::make_shared<AddressSceneAsset>(h, name,
                                                   plat::Time::realtimeSinceStartup() + unloadUnusedAssetTime_);
  // Unlike asset loads, the callback runs directly on completion and does not depend on the
  // service being alive or initialised.
  h.OnCompleted([asset, completed = std::move(completed)](const plat::AsyncHandle<plat::SceneInstance>& op) {
    if (!op.Succeeded()) assetlog::Error("LoadSceneAssetAsync " + asset->assetName() + ": " + op.Error());
    if (completed) completed(asset);
  });
  return asset;
}

void AddressAssetService::Instantiate(std::string_view assetName, InstanceCallback completed) {
  if (assetName.empty()) {
    assetlog::Error("Instantiate assetName is null");
    return;
  }
  const std::string name(assetName);
  // Wrapped before the paths split, so the pool and the load path both log callback errors.
  completed = Guarded(name, std::move(completed));
  // The keys are pool names, yet the lookup uses the asset name. They agree when OnTemplate filled
  // in an empty pool name. An asset "a" whose template names pool "b" misses here, loads again and
  // still reaches pool "b".
  if (objectHasPool_.count(name)) {
    ObjectPoolMgr::GetInstance().GetPool(name).Spawn(name, std::move(completed));
    return;
  }
  LoadAssetAsync(
      name, AssetType::Of<plat::GameObject>(),
      [self = WeakSelf(this), name, completed = std::move(completed)](const std::shared_ptr<IAsset>& h) {
        if (self) self->OnTemplate(name, h, completed);
      },
      nullptr);
}

void AddressAssetService::OnTemplate(const std::string& name, const std::shared_ptr<IAsset>& h,
                                     const InstanceCallback& completed) {
  // Null when the load failed, is no longer held or produced another type. The call still
  // completes, with a bare object created under the asset's name.
  plat::GameObject* tpl = h->asset<plat::GameObject>();
  if (!tpl) {
    assetlog::Error("no find " + name);
    plat::GameObject* empty = plat::GameObject::Create(name);
    if (completed) completed(empty);
    return;
  }
  if (auto* item = tpl->GetComponent<ObjectPoolItem>()) {
    // Written to the template itself, so later calls find the name already set. Destroy reads the
    // same field to pick the pool.
    if (item->m_pool_name.empty()) item->m_pool_name = name;
    ObjectPoolMgr::GetInstance().GetPool(item->m_pool_name).Spawn(item->m_pool_name, completed);
    return;
  }
  // A registered asset service makes the copy, so its own Instantiate applies; this one does it
  // only when none is registered.
  auto registered = CoreUtils::assetService();
  IAssetService& copier = registered ? *registered : *this;
  plat::GameObject* copy = copier.Instantiate(*tpl);
  // A failed copy is not attached to the handle, but the callback still runs and receives null.
  if (copy) h->Attack(copy);
  if (completed) completed(copy);
}

void AddressAssetService::Destroy(plat::EngineObject* obj) {
  if (!obj || obj->IsDestroyed()) return;
  if (auto* go = dynamic_cast<plat::GameObject*>(obj)) {
    auto* item = go->GetComponent<ObjectPoolItem>();
    if (item && !item->m_pool_name.empty()) {
      // Copied first, so the name recorded below does not depend on the item after DeSpawn has had
      // the object.
      const std::string pool = item->m_pool_name;
      if (ObjectPoolMgr::GetInstance().GetPool(pool).DeSpawn(go, pool)) objectHasPool_.try_emplace(pool, true);
      return;
    }
  }
  plat::DestroyImmediate(obj);
}

// The fade time is ignored: the object goes at once, exactly as in the other form.
void AddressAssetService::Destroy(plat::EngineObject* obj, float /*fadeTime*/) { Destroy(obj); }

void AddressAssetService::UnloadUnusedAssets() {
  ObjectPoolMgr::GetInstance().TryCleanPool();
  // Handles are in load order, so the first one not yet due ends the walk. Two checks per
  // handle: one pass can drop up to two destroyed owners. Kept handles are compacted in order.
  std::size_t keep = 0, i = 0;
  const std::size_t n = assets_.size();
  for (; i < n; ++i) {
    IAsset& a = *assets_[i];
    const int first = a.Process();
    if (first == 0) break;
    const int second = a.Process();
    // A handle is dropped when the first check gives 1 and the second anything but 2. So 1 then 0
    // drops it, while 1 then 2 keeps it, as does any other non-zero first answer.
    if (first == 1 && second != 2) continue;
    if (keep != i) assets_[keep] = std::move(assets_[i]);
    ++keep;
  }
  // Equal counters mean nothing was dropped and the list is left alone. Otherwise the unvisited
  // tail closes the gap: of five handles, with 0 and 2 dropped and 3 not yet due, keep is 1 and i
  // is 3; handles 3 and 4 move to slots 1 and 2, and the list shrinks to three.
  if (keep != i) {
    for (; i < n; ++i) assets_[keep++] = std::move(assets_[i]);
    assets_.resize(keep);
  }
  unloadUnusedAssetTimer_ = 0.0f;
  // Nothing to collect here: a load goes back to the catalog as soon as its count reaches zero.
}

}  // namespace Tavorine
