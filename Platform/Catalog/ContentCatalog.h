#pragma once
// The content catalog and download service: content keys resolved through a catalog file,
// packaged in the read-only content folder ("<content>/Contentorix/catalog.json") and updated
// from a remote catalog over HTTP; downloads of missing content, checked against the catalog's
// SHA-256, into the download folder of the settings; loads of assets and scenes by key.
//
// Settings: the file named under kRuntimeDataPathKey in PlayerPrefs when that file exists, else
// "<content>/Contentorix/settings.json" when it exists, else the defaults (CatalogSettings.h).
// The catalog in use: "<download folder>/catalog.json" once an update was applied, else the
// packaged one. A key's file is taken from the download folder when a checked copy is there,
// else from the packaged folder when the packaged catalog lists the same content.
//
// Main thread only. Every operation returns a handle at once; a request that cannot start
// (not initialised, unknown key, wrong type, content not downloaded) gives a handle that is
// already done and failed, with no result. Completions run on the main thread, from
// plat::MainThread drains, never inside the call that registers the handler. Failures are also
// reported to the exception handler (by default logged as exceptions).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Platform/Catalog/AsyncHandle.h"
#include "Platform/Catalog/CatalogSettings.h"
#include "Platform/Catalog/SceneLoader.h"
#include "Platform/Catalog/TextAsset.h"

namespace plat {

struct ResourceLocator {
  std::string id;                 // catalog id
  std::vector<std::string> keys;  // every key, then every label
};

class ContentCatalog {
 public:
  static constexpr const char* kRuntimeDataPathKey = "ContentorixRuntimeDataPath";
  static constexpr const char* kSubFolder = "Contentorix";
  static constexpr const char* kCatalogFile = "catalog.json";
  static constexpr const char* kSettingsFile = "settings.json";
  // The platform name content is built for (the application's platform).
  static std::string PlatformName();

  // Once per service: later calls return the same operation (with a new reference).
  static AsyncHandle<ResourceLocator> Initialize();
  static bool IsInitialized();

  // Ids of catalogs whose remote version differs from the one in use; empty without a remote.
  static AsyncHandle<std::vector<std::string>> CheckForCatalogUpdates();
  // Applies the remote catalog for the given ids (empty: every catalog with an update) and
  // stores it in the download folder; one locator per catalog updated or already current.
  static AsyncHandle<std::vector<ResourceLocator>> UpdateCatalogs(std::vector<std::string> ids = {});
  // Bytes still to download for the keys (labels allowed) and their dependencies.
  static AsyncHandle<std::int64_t> GetDownloadSize(std::vector<std::string> keys);
  // Downloads what GetDownloadSize counts, merged as a union, one file after the other. A file
  // whose size or SHA-256 differs from the catalog is deleted and fails the operation.
  static AsyncHandle<bool> DownloadDependencies(std::vector<std::string> keys);

  // T must be a result type a loader gives for the entry's type (AssetLoaders.h). Loads of the
  // same key and type share one operation while it is referenced.
  template <class T>
  static AsyncHandle<T> LoadAsset(std::string_view key) {
    return AsyncHandle<T>(LoadAsset(key, typeid(T)));
  }
  static std::shared_ptr<catalog::OpCore> LoadAsset(std::string_view key, const std::type_info& type);
  // The text and byte assets named by the key or carrying it as a label, in catalog order.
  static AsyncHandle<std::vector<TextAsset>> LoadAllText(std::string_view keyOrLabel);

  // Through the installed ISceneLoader.
  static AsyncHandle<SceneInstance> LoadScene(std::string_view key, bool additive, bool activateOnLoad = true,
                                              int priority = 100);
  // Unloads a loaded scene; with autoRelease the scene's handle is released when that is done.
  static AsyncHandle<SceneInstance> UnloadScene(const AsyncHandle<SceneInstance>& scene, bool autoRelease = true);

  static void Release(const OpHandle& h) { h.Release(); }

  // Called with every operation that fails; null reports nothing.
  using ExceptionHandler = std::function<void(const OpHandle& op, const std::string& error)>;
  static void SetExceptionHandler(ExceptionHandler h);
  static void DefaultExceptionHandler(const OpHandle& op, const std::string& error);

  // After Initialize: the settings and catalog in use (null/empty before).
  static const CatalogSettings* Settings();
  static std::string CatalogId();
  static std::string CatalogVersion();

  // A run-time setting that wins over the settings file's "remoteCatalogUrl" (the content URL
  // becomes the catalog's folder); read by the next Initialize. Empty: the file's. Kept across
  // Reset. std::invalid_argument unless it is an http, https or file URL.
  static void SetRemoteCatalogUrl(std::string url);
  static const std::string& RemoteCatalogUrlSetting();

  // Drops the service: transfers are aborted, pending completions never arrive, the next call
  // starts a new, uninitialised service. Loader registrations stay.
  static void Reset();
};

}  // namespace plat
