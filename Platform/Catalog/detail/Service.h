#pragma once
// The state behind the ContentCatalog facade. Owned by the facade; every callback that may
// arrive later (web completions, worker results) holds it weakly, so a Reset drops them.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Base/MainThread.h"
#include "Platform/Catalog/CatalogIndex.h"
#include "Platform/Catalog/ContentCatalog.h"
#include "Platform/Catalog/Worker.h"
#include "Platform/Web/WebOperation.h"

namespace plat::catalog {

// Content hash -> the local file holding it.
using LocalFiles = std::unordered_map<std::string, std::filesystem::path>;

// Where a downloaded copy of an entry lives: beside its catalog path, named with its hash, so a
// copy of other content can never be taken for it.
std::filesystem::path DownloadedPath(const std::filesystem::path& folder, const CatalogEntry& e);
// Which of the catalog's contents are on disk: checked downloads first, then packaged files
// that the packaged catalog lists with the same hash. Runs on the worker.
LocalFiles ScanLocal(const CatalogIndex& current, const CatalogIndex* packaged,
                     const std::filesystem::path& packagedFolder, const std::filesystem::path& downloadFolder);
// Whole file, or an error text.
bool ReadWhole(const std::filesystem::path& p, std::string& out, std::string& error);

class Service : public std::enable_shared_from_this<Service> {
 public:
  Service();
  ~Service();

  // ---- operations (ContentCatalog forwards here) ----
  std::shared_ptr<OpCore> Initialize();
  std::shared_ptr<OpCore> CheckForUpdates();
  std::shared_ptr<OpCore> UpdateCatalogs(std::vector<std::string> ids);
  std::shared_ptr<OpCore> DownloadSize(const std::vector<std::string>& keys);
  std::shared_ptr<OpCore> Download(const std::vector<std::string>& keys);
  std::shared_ptr<OpCore> LoadAsset(std::string_view key, const std::type_info& type);
  std::shared_ptr<OpCore> LoadAllText(std::string_view keyOrLabel);
  std::shared_ptr<OpCore> LoadScene(std::string_view key, bool additive, bool activate, int priority);
  std::shared_ptr<OpCore> UnloadScene(const AsyncHandle<SceneInstance>& scene, bool autoRelease);

  // ---- shared by the parts ----
  std::shared_ptr<OpCore> Failed(const std::type_info& type, std::string error);
  void FailOp(const std::shared_ptr<OpCore>& op, std::string error);
  // Runs fn(Service&) in a later main-thread drain, unless the service is gone by then. Safe
  // from the worker, which must never touch the service itself.
  template <class F>
  static void PostTo(const std::weak_ptr<Service>& w, F fn) {
    MainThread::Post([w, fn = std::move(fn)]() mutable {
      if (auto s = w.lock()) fn(*s);
    });
  }
  void Track(WebOperation op);
  // Fetches and parses the remote catalog; done(service, catalog or null, error).
  void FetchRemote(std::function<void(Service&, std::shared_ptr<const CatalogIndex>, std::string)> done);
  // Content of the entries missing locally, each hash once.
  std::vector<const CatalogEntry*> Missing(const std::vector<std::size_t>& entries) const;
  // Empty when the entry and its dependencies are on disk, else why not.
  std::string Unavailable(std::size_t entry) const;
  ResourceLocator Locator() const { return {index->id(), index->LocatorKeys()}; }
  std::filesystem::path PackagedFolder() const;

  ContentCatalog::ExceptionHandler onError = ContentCatalog::DefaultExceptionHandler;
  std::shared_ptr<OpCore> initOp;
  bool ready = false;
  CatalogSettings settings;
  std::shared_ptr<const CatalogIndex> index;     // in use
  std::shared_ptr<const CatalogIndex> packaged;  // may be null
  std::shared_ptr<const CatalogIndex> remote;    // fetched by the last check, not applied yet
  std::filesystem::path packagedFolder;
  LocalFiles local;
  std::unordered_map<std::string, std::weak_ptr<OpCore>> loads;  // key '\n' type name
  std::vector<WebOperation> transfers;
  Worker worker;  // last: joined before the rest goes
};

}  // namespace plat::catalog
