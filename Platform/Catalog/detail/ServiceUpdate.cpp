// Catalog check and update against the remote catalog.
#include "Platform/Catalog/detail/Service.h"

#include "Platform/Prefs/AtomicFile.h"
#include "Platform/Web/Web.h"

namespace plat::catalog {
namespace fs = std::filesystem;

namespace {

using Ids = std::vector<std::string>;
using Locators = std::vector<ResourceLocator>;

const char* kNotReady = "the content catalog is not initialised";

std::string IdMismatch(const CatalogIndex& remote, const CatalogIndex& local) {
  return "the remote catalog's id \"" + remote.id() + "\" differs from the local \"" + local.id() + "\"";
}

}  // namespace

// Ends by calling `done` with either a catalog and an empty error, or null and a message. The
// callbacks hold only a weak pointer, so a pending request does not keep the service alive; if the
// service is gone when the reply arrives, `done` is not called.
void Service::FetchRemote(std::function<void(Service&, std::shared_ptr<const CatalogIndex>, std::string)> done) {
  const std::string url = settings.remoteCatalogUrl;
  auto w = weak_from_this();
  Track(Web::Get(url, [w, url, done](const WebResult& r) {
    auto s = w.lock();
    if (!s) return;
    if (!r.Ok()) {
      done(*s, nullptr,
           "cannot fetch the remote catalog " + url + ": " + (r.networkError ? "network error: " : "") + r.error);
      return;
    }
    // The job gets its own copy of the body, since `r` is only a reference into the callback. It
    // does not touch the service itself; the result goes back through PostTo, which supplies the
    // Service that `done` needs.
    s->worker.Run([w, url, body = r.body, done] {
      std::shared_ptr<const CatalogIndex> c;
      std::string err;
      try {
        c = std::make_shared<const CatalogIndex>(ParseCatalog(body));
      } catch (const std::exception& e) {
        // A parse failure becomes a message and leaves `c` null, which is how the callers tell
        // failure from success.
        err = "the remote catalog " + url + " is malformed: " + e.what();
      }
      PostTo(w, [c, err, done](Service& s) { done(s, c, err); });
    });
  }));
}

std::shared_ptr<OpCore> Service::CheckForUpdates() {
  if (!ready) return Failed(typeid(Ids), kNotReady);
  auto op = NewOp(typeid(Ids));
  if (settings.remoteCatalogUrl.empty()) {
    Succeed(op, std::make_shared<Ids>());
    return op;
  }
  FetchRemote([op](Service& s, std::shared_ptr<const CatalogIndex> remote, std::string err) {
    if (!remote) return s.FailOp(op, err);
    if (remote->id() != s.index->id()) return s.FailOp(op, IdMismatch(*remote, *s.index));
    // Kept so that a following UpdateCatalogs can apply this copy without fetching again.
    s.remote = remote;
    auto ids = std::make_shared<Ids>();
    // Versions are compared for difference, not order, so an older remote catalog is listed as an
    // update too.
    if (remote->catalog().version != s.index->catalog().version) ids->push_back(remote->id());
    Succeed(op, ids);
  });
  return op;
}

std::shared_ptr<OpCore> Service::UpdateCatalogs(std::vector<std::string> ids) {
  if (!ready) return Failed(typeid(Locators), kNotReady);
  // The service has one catalog, so its id is the one accepted. An empty list passes and stands
  // for all catalogs.
  for (const auto& id : ids)
    if (id != index->id()) return Failed(typeid(Locators), "unknown catalog \"" + id + "\"");
  auto op = NewOp(typeid(Locators));
  // Decides what an unchanged catalog reports: an empty list when all were asked for, its locator
  // when it was named.
  const bool all = ids.empty();
  if (settings.remoteCatalogUrl.empty()) {
    if (all)
      Succeed(op, std::make_shared<Locators>());
    else
      FailOp(op, "no remote catalog is configured");
    return op;
  }
  auto apply = [op, all](Service& s, std::shared_ptr<const CatalogIndex> remote, std::string err) {
    if (!remote) return s.FailOp(op, err);
    if (remote->id() != s.index->id()) return s.FailOp(op, IdMismatch(*remote, *s.index));
    if (remote->catalog().version == s.index->catalog().version) {
      s.remote.reset();
      auto locs = std::make_shared<Locators>();
      if (!all) locs->push_back(s.Locator());
      Succeed(op, locs);
      return;
    }
    s.worker.Run([w = s.weak_from_this(), op, remote, packaged = s.packaged, pf = s.packagedFolder,
                  dl = s.settings.downloadFolder] {
      std::error_code ec;
      fs::create_directories(dl, ec);
      std::string err = WriteFileAtomically(dl / ContentCatalog::kCatalogFile, WriteCatalog(remote->catalog()), 0644);
      auto local = std::make_shared<LocalFiles>();
      // The scan uses the new index before the service switches to it, and is skipped when the
      // file could not be stored.
      if (err.empty()) *local = ScanLocal(*remote, packaged.get(), pf, dl);
      PostTo(w, [op, remote, local, err](Service& s) {
        if (!err.empty()) return s.FailOp(op, "cannot store the updated catalog: " + err);
        // Index and local files are replaced together, after the write succeeded, so they describe
        // the same catalog; on failure both stay as they were.
        s.index = remote;
        s.local = std::move(*local);
        // A check that finished in the meantime may have stored another catalog; that one is kept
        // for the next update.
        if (s.remote == remote) s.remote.reset();
        Succeed(op, std::make_shared<Locators>(Locators{s.Locator()}));
      });
    });
  };
  if (remote)
    apply(*this, remote, {});
  else
    FetchRemote(apply);
  return op;
}

}  // namespace plat::catalog
