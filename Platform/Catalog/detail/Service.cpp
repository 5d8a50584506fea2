/*
 * Brings the catalog service up and answers which content is on disk. Initialize gathers the
 * platform values, then a worker job picks the settings, reads the catalogs and scans for local
 * files without touching the service. The finished state is moved into the service on the main
 * thread, where ready turns true and the init operation succeeds. Loads and downloads then rely on
 * the index and on the map from content hash to local path.
 */
#include "Platform/Catalog/detail/Service.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Prefs/PlayerPrefs.h"

namespace plat::catalog {
namespace fs = std::filesystem;

namespace {

// What the worker found out during initialisation; with a non-empty error the other fields may be
// half filled and are not used.
struct InitState {
  CatalogSettings settings;
  std::shared_ptr<const CatalogIndex> packaged, current;
  LocalFiles local;
  std::string error;
};

std::shared_ptr<const CatalogIndex> ReadCatalog(const fs::path& p) {
  std::string text, err;
  if (!ReadWhole(p, text, err)) throw CatalogError(err);
  try {
    return std::make_shared<const CatalogIndex>(ParseCatalog(text));
  } catch (const CatalogError& e) {
    // ReadWhole puts the path into its own errors, but the parser knows no path, so it is added
    // here.
    throw CatalogError(p.string() + ": " + e.what());
  }
}

// Failures come back in error instead of being thrown: the worker would merely log an exception,
// and the init operation would never finish.
InitState LoadState(const SettingsContext& ctx, const fs::path& packagedFolder, const std::string& prefPath,
                    const std::string& remoteOverride) {
  InitState st;
  try {
    std::error_code ec;
    fs::path settingsFile;
    if (!prefPath.empty()) {
      if (fs::is_regular_file(prefPath, ec))
        settingsFile = prefPath;
      else
        Console::Warning("catalog: the settings file " + prefPath + " does not exist; using the packaged settings");
    }
    const fs::path packagedSettings = packagedFolder / ContentCatalog::kSettingsFile;
    // The preference wins, then the packaged file, then the defaults. A preference naming a
    // missing file falls through with a warning, but a file that exists and cannot be read or
    // parsed fails the initialisation.
    if (settingsFile.empty() && fs::is_regular_file(packagedSettings, ec)) settingsFile = packagedSettings;
    if (settingsFile.empty()) {
      st.settings = DefaultCatalogSettings(ctx);
    } else {
      std::string text, err;
      if (!ReadWhole(settingsFile, text, err)) throw CatalogError(err);
      st.settings = ParseCatalogSettings(text, settingsFile, ctx);
    }
    if (!remoteOverride.empty()) {
      st.settings.remoteCatalogUrl = remoteOverride;
      // The content base is the catalog URL up to its last slash: "base/v2/catalog.json" gives
      // "base/v2/". Without a slash, npos + 1 wraps to 0 and the base is empty.
      st.settings.remoteContentUrl = remoteOverride.substr(0, remoteOverride.rfind('/') + 1);
    }

    const fs::path packagedCatalog = packagedFolder / ContentCatalog::kCatalogFile;
    if (fs::is_regular_file(packagedCatalog, ec)) st.packaged = ReadCatalog(packagedCatalog);
    const fs::path cachedCatalog = st.settings.downloadFolder / ContentCatalog::kCatalogFile;
    std::shared_ptr<const CatalogIndex> cached;
    if (fs::is_regular_file(cachedCatalog, ec)) {
      // A damaged updated catalog costs only the update, as long as a packaged one can take over.
      // A damaged packaged catalog, read above without a catch of its own, fails the
      // initialisation.
      try {
        cached = ReadCatalog(cachedCatalog);
      } catch (const std::exception& e) {
        Console::Warning(std::string("catalog: ignoring the updated catalog: ") + e.what());
      }
      // Without a packaged catalog there is no id to compare with, and the updated one is
      // accepted.
      if (cached && st.packaged && cached->id() != st.packaged->id()) {
        Console::Warning("catalog: ignoring the updated catalog " + cachedCatalog.string() + " of another id (\"" +
                         cached->id() + "\")");
        cached.reset();
      }
    }
    st.current = cached ? cached : st.packaged;
    if (!st.current)
      throw CatalogError("no catalog: neither " + packagedCatalog.string() + " nor " + cachedCatalog.string() +
                         " exists");
    st.local = ScanLocal(*st.current, st.packaged.get(), packagedFolder, st.settings.downloadFolder);
  } catch (const std::exception& e) {
    st.error = e.what();
  }
  return st;
}

}  // namespace

fs::path DownloadedPath(const fs::path& folder, const CatalogEntry& e) {
  return folder / (e.file + "." + e.sha256);
}

LocalFiles ScanLocal(const CatalogIndex& current, const CatalogIndex* packaged, const fs::path& packagedFolder,
                     const fs::path& downloadFolder) {
  // Looked up by hash, not by path, so content that a newer catalog lists under another file name
  // is still found in the package.
  std::unordered_map<std::string, const CatalogEntry*> packagedBySha;
  if (packaged)
    for (const auto& e : packaged->catalog().entries) packagedBySha.emplace(e.sha256, &e);
  LocalFiles out;
  for (const auto& e : current.catalog().entries) {
    if (out.count(e.sha256)) continue;
    std::error_code ec;
    const fs::path dl = DownloadedPath(downloadFolder, e);
    // Only the size is compared: Verify checks the SHA-256 before a download gets this name, so
    // the scan need not hash again. file_size reports failure through ec, hence the test after it.
    if (fs::is_regular_file(dl, ec) && std::int64_t(fs::file_size(dl, ec)) == e.size && !ec) {
      out.emplace(e.sha256, dl);
      continue;
    }
    auto it = packagedBySha.find(e.sha256);
    if (it != packagedBySha.end() && it->second->size == e.size)
      out.emplace(e.sha256, packagedFolder / it->second->file);
  }
  return out;
}

bool ReadWhole(const fs::path& p, std::string& out, std::string& error) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    error = "cannot open " + p.string() + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + p.string();
    return false;
  }
  out = std::move(ss).str();
  return true;
}

Service::Service() = default;

Service::~Service() {
  for (auto& t : transfers) t.Abort();
}

fs::path Service::PackagedFolder() const {
  return fs::path(Application::streamingAssetsPath()) / ContentCatalog::kSubFolder;
}

// Fails at once with an operation of the type the caller expects; onError has already run when
// this returns.
std::shared_ptr<OpCore> Service::Failed(const std::type_info& type, std::string error) {
  auto op = NewOp(type);
  FailOp(op, std::move(error));
  return op;
}

void Service::FailOp(const std::shared_ptr<OpCore>& op, std::string error) {
  // The first outcome stands; a later failure is dropped and does not reach onError.
  if (op->done) return;
  Fail(op, error);
  if (onError) onError(OpHandle(op), error);
}

void Service::Track(WebOperation op) {
  // Finished transfers are swept out on each call, so the list does not grow with every download.
  std::erase_if(transfers, [](const WebOperation& t) { return t.Done(); });
  transfers.push_back(std::move(op));
}

std::shared_ptr<OpCore> Service::Initialize() {
  // A repeated call only adds a reference to the first operation; a failed one is handed out
  // again, not retried.
  if (initOp) {
    Acquire(initOp);
    return initOp;
  }
  initOp = NewOp(typeid(ResourceLocator));
  Acquire(initOp);  // the service's own reference, so later calls still find the outcome
  const SettingsContext ctx{Application::persistentDataPath(), Application::streamingAssetsPath(),
                            Application::version()};
  packagedFolder = PackagedFolder();
  const std::string prefPath = PlayerPrefs::GetString(ContentCatalog::kRuntimeDataPathKey);
  // The job gets copies of all it needs and holds the service weakly, just to post the result
  // back.
  worker.Run([w = weak_from_this(), ctx, folder = packagedFolder, prefPath,
              remote = ContentCatalog::RemoteCatalogUrlSetting()] {
    auto st = std::make_shared<InitState>(LoadState(ctx, folder, prefPath, remote));
    PostTo(w, [st](Service& s) {
      if (!st->error.empty()) {
        s.FailOp(s.initOp, "catalog initialisation failed: " + st->error);
        return;
      }
      s.settings = std::move(st->settings);
      s.packaged = std::move(st->packaged);
      s.index = std::move(st->current);
      s.local = std::move(st->local);
      s.ready = true;
      // Locator reads index, so this has to follow the moves above; ready is set first too, so
      // code woken by the success can start loads.
      Succeed(s.initOp, std::make_shared<ResourceLocator>(s.Locator()));
    });
  });
  return initOp;
}

std::vector<const CatalogEntry*> Service::Missing(const std::vector<std::size_t>& entries) const {
  std::vector<const CatalogEntry*> out;
  std::unordered_map<std::string, bool> seen;
  for (auto i : entries) {
    const CatalogEntry& e = index->at(i);
    // Entries with the same hash need one file: emplace refuses the second, so it is fetched and
    // counted once. The pointers returned lead into index and must not outlive it.
    if (local.count(e.sha256) || !seen.emplace(e.sha256, true).second) continue;
    out.push_back(&e);
  }
  return out;
}

// Once this comes back empty, the loads call local.at with the entry's hash and count on finding
// it.
std::string Service::Unavailable(std::size_t entry) const {
  const CatalogEntry& e = index->at(entry);
  if (!local.count(e.sha256)) return "the content of \"" + e.key + "\" is not downloaded";
  for (auto d : index->DepsOf(entry))
    if (!local.count(index->at(d).sha256))
      return "\"" + index->at(d).key + "\", needed by \"" + e.key + "\", is not downloaded";
  return {};
}

}  // namespace plat::catalog
