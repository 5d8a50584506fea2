// Download size and dependency downloads, checked against the catalog.
#include <algorithm>

#include "Platform/Catalog/Sha256.h"
#include "Platform/Catalog/detail/Service.h"
#include "Platform/Web/Web.h"
#include "Platform/Base/Hex.h"

namespace plat::catalog {
namespace fs = std::filesystem;

namespace {

const char* kNotReady = "the content catalog is not initialised";

// The state of one Download call, shared by its callbacks. The items are copies, so they stay good
// if the index is replaced midway. next is the item being fetched, and doneBytes sums the sizes of
// those before it.
struct DownloadJob {
  std::shared_ptr<OpCore> op;
  std::vector<CatalogEntry> items;
  std::size_t next = 0;
  std::int64_t doneBytes = 0, total = 0;
  WebOperation current;
  std::string baseUrl;
  fs::path folder;
  int stallSeconds = 30;
};

// Percent-encodes each byte of the file name except letters, digits, "-", "_", ".", "~" and the
// slash: "a b.png" becomes "a%20b.png". No slash is put between base and file, so base has to end
// in one.
std::string UrlOf(const std::string& base, const std::string& file) {
  if (base.starts_with("file://")) return base + file;  // local paths are read as written
  std::string out = base;
  for (unsigned char c : file) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.' || c == '~' || c == '/';
    if (keep) {
      out += char(c);
    } else {
      out += '%';
      hex::AppendByte(out, c, hex::Case::Upper);
    }
  }
  return out;
}

// Empty when the staged file is the catalog's content (and was moved into place).
std::string Verify(const fs::path& staging, const fs::path& final, const CatalogEntry& e) {
  std::error_code ec;
  std::string err;
  const auto size = fs::file_size(staging, ec);
  if (ec) {
    err = "the download of \"" + e.file + "\" cannot be read: " + ec.message();
  } else if (std::int64_t(size) != e.size) {
    // The size is compared first because it is cheap; hashing reads the whole file.
    err = "the download of \"" + e.file + "\" has " + std::to_string(size) + " bytes, the catalog says " +
          std::to_string(e.size) + "; it was discarded";
  } else {
    try {
      const std::string sha = Sha256HexOfFile(staging);
      if (sha != e.sha256)
        err = "the download of \"" + e.file + "\" does not match the catalog's SHA-256 (got " + sha + ", expected " +
              e.sha256 + "); it was discarded";
    } catch (const std::exception& x) {
      err = x.what();
    }
  }
  if (err.empty()) {
    // The rename comes after both checks, so an interrupted or wrong download never appears under
    // the final name, which ScanLocal accepts by size alone.
    fs::rename(staging, final, ec);
    if (ec) err = "cannot move the download of \"" + e.file + "\" into place: " + ec.message();
  }
  if (!err.empty()) fs::remove(staging, ec);
  return err;
}

// Starts the item at next and returns. The completion queues Verify on the worker, the worker
// posts the verdict back, and that callback advances next and calls this again, so files arrive
// one at a time and in order. The first failure ends the job, but files already moved into place
// stay usable.
void Next(Service& s, const std::shared_ptr<DownloadJob>& j) {
  if (j->next == j->items.size()) {
    Succeed(j->op, std::make_shared<bool>(true));
    return;
  }
  const CatalogEntry& e = j->items[j->next];
  const fs::path final = DownloadedPath(j->folder, e);
  fs::path staging = final;
  staging += ".download";
  WebRequest req = WebRequest::Get(UrlOf(j->baseUrl, e.file));
  req.toFile = staging;
  req.stallTimeout = std::chrono::seconds(j->stallSeconds);
  auto w = s.weak_from_this();
  j->current = Web::Send(std::move(req), [w, j, final, staging](const WebResult& r) {
    auto svc = w.lock();
    if (!svc) return;
    // next moves only after verification, so this is still the item that was requested.
    const CatalogEntry& e = j->items[j->next];
    if (!r.Ok())
      return svc->FailOp(j->op, "the download of \"" + e.file + "\" failed: " +
                                    (r.networkError ? "network error: " : "") + r.error);
    svc->worker.Run([w, j, final, staging, e] {
      std::string err = Verify(staging, final, e);
      Service::PostTo(w, [j, final, err](Service& s) {
        if (!err.empty()) return s.FailOp(j->op, err);
        // From here on loads and size queries see the file, even if a later item of this job
        // fails.
        s.local[j->items[j->next].sha256] = final;
        j->doneBytes += j->items[j->next].size;
        // Cleared before next moves on, so live cannot count the finished transfer's bytes towards
        // the following item.
        j->current = {};
        ++j->next;
        Next(s, j);
      });
    });
  });
  s.Track(j->current);
}

}  // namespace

// The operation is already finished when this returns. Local content and repeated hashes cost
// nothing: missing entries of 100 and 50 bytes, plus a second one with the hash of the 50, give
// 150.
std::shared_ptr<OpCore> Service::DownloadSize(const std::vector<std::string>& keys) {
  using Size = std::int64_t;
  if (!ready) return Failed(typeid(Size), kNotReady);
  const auto r = index->Resolve(keys);
  if (!r.unknown.empty()) return Failed(typeid(Size), "unknown key \"" + r.unknown + "\"");
  Size sum = 0;
  for (const auto* e : Missing(r.entries)) sum += e->size;
  auto op = NewOp(typeid(Size));
  Succeed(op, std::make_shared<Size>(sum));
  return op;
}

std::shared_ptr<OpCore> Service::Download(const std::vector<std::string>& keys) {
  if (!ready) return Failed(typeid(bool), kNotReady);
  const auto r = index->Resolve(keys);
  if (!r.unknown.empty()) return Failed(typeid(bool), "unknown key \"" + r.unknown + "\"");
  auto j = std::make_shared<DownloadJob>();
  for (const auto* e : Missing(r.entries)) {
    j->items.push_back(*e);
    j->total += e->size;
  }
  j->op = NewOp(typeid(bool));
  j->op->download = {j->total, 0, false};
  // Asked only when something is missing, so a request for local content succeeds without a remote
  // URL.
  if (!j->items.empty() && settings.remoteContentUrl.empty()) {
    FailOp(j->op, "content must be downloaded but no remote content URL is configured");
    return j->op;
  }
  j->baseUrl = settings.remoteContentUrl;
  j->folder = settings.downloadFolder;
  j->stallSeconds = settings.stallTimeoutSeconds;
  // Held weakly because the job owns op: a strong pointer here would make a cycle that frees
  // neither.
  j->op->live = [wj = std::weak_ptr<DownloadJob>(j)]() -> DownloadStatus {
    auto j = wj.lock();
    if (!j) return {};
    std::int64_t cur = 0;
    if (j->next < j->items.size() && j->current.Valid())
      cur = std::clamp<std::int64_t>(j->current.Downloaded(), 0, j->items[j->next].size);
    return {j->total, j->doneBytes + cur, false};
  };
  Next(*this, j);
  return j->op;
}

}  // namespace plat::catalog
