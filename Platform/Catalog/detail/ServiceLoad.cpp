// Loads of assets, text groups and scenes by key.
#include "Platform/Catalog/AssetLoaders.h"
#include "Platform/Catalog/detail/Service.h"

namespace plat::catalog {
namespace fs = std::filesystem;

namespace {

const char* kNotReady = "the content catalog is not initialised";

// Turns both an exception and a null result into error text, so callers need to test only err.
// Used on the worker and on the main thread.
std::shared_ptr<void> RunLoader(const AssetLoaders::Loader& l, const AssetSource& src, std::string& err) {
  try {
    auto r = l.load(src);
    if (!r) err = "the " + src.type + " loader gave nothing";
    return r;
  } catch (const std::exception& e) {
    err = e.what();
  }
  return nullptr;
}

bool IsText(const CatalogEntry& e) { return e.type == "text" || e.type == "bytes"; }

}  // namespace

// Shares one operation among loads of the same key and type. A new load reads the file on the
// worker, runs the loader there or on the main thread as the loader asks, and completes the
// operation on the main thread.
std::shared_ptr<OpCore> Service::LoadAsset(std::string_view key, const std::type_info& type) {
  if (!ready) return Failed(type, kNotReady);
  if (key.empty()) return Failed(type, "empty key");
  const auto i = index->IndexOf(key);
  if (!i) return Failed(type, "unknown key \"" + std::string(key) + "\"");
  const CatalogEntry& e = index->at(*i);
  auto loader = AssetLoaders::Find(e.type, type);
  if (!loader) return Failed(type, "\"" + e.key + "\" is a " + e.type + " asset; no loader gives the type asked for");
  // The type belongs to the key because one entry can be loaded as different types, each with its
  // own result.
  const std::string cacheKey = e.key + '\n' + type.name();
  // The map holds operations weakly, so it keeps no asset alive; one that is gone or no longer
  // valid is replaced below.
  if (auto it = loads.find(cacheKey); it != loads.end())
    if (auto shared = it->second.lock(); shared && shared->Valid()) {
      Acquire(shared);
      return shared;
    }
  if (auto why = Unavailable(*i); !why.empty()) return Failed(type, why);

  auto op = NewOp(type);
  loads[cacheKey] = op;
  // Clears the slot only while it is this operation's or expired. After a failure a retry may have
  // put a newer operation there, and the old one's onFree must leave it alone. raw is compared,
  // never dereferenced.
  auto forget = [cacheKey, raw = op.get()](Service& s) {
    auto it = s.loads.find(cacheKey);
    if (it != s.loads.end() && (it->second.expired() || it->second.lock().get() == raw)) s.loads.erase(it);
  };
  op->onFree = [w = weak_from_this(), forget] {
    if (auto s = w.lock()) forget(*s);
  };
  // Unavailable came back empty, so the hash is in local and at cannot throw.
  AssetSource src{e.key, e.type, local.at(e.sha256), {}};
  worker.Run([w = weak_from_this(), op, src = std::move(src), l = *loader, forget]() mutable {
    std::string err;
    std::shared_ptr<void> result;
    if (ReadWhole(src.path, src.bytes, err) && l.thread == LoaderThread::Worker) {
      result = RunLoader(l, src, err);
      // Either result or err is set by now, so the main thread will not run the loader again and
      // the bytes can go.
      src.bytes.clear();
    }
    PostTo(w, [op, src = std::move(src), l, result, err, forget](Service& s) mutable {
      // No error and no result means the loader is not a worker one; it runs here on the bytes the
      // worker read.
      if (err.empty() && !result) result = RunLoader(l, src, err);
      if (!err.empty()) {
        forget(s);  // a later load tries again
        return s.FailOp(op, "cannot load \"" + src.key + "\" (" + src.path.string() + "): " + err);
      }
      Succeed(op, std::move(result));
    });
  });
  return op;
}

// All or nothing: one text that is not downloaded or cannot be read fails the whole group. Entries
// of other types under the same label are skipped, and finding no text at all is an error as well.
std::shared_ptr<OpCore> Service::LoadAllText(std::string_view keyOrLabel) {
  using Texts = std::vector<TextAsset>;
  if (!ready) return Failed(typeid(Texts), kNotReady);
  std::vector<std::pair<std::string, fs::path>> files;
  for (auto i : index->Named(keyOrLabel)) {
    if (!IsText(index->at(i))) continue;
    if (auto why = Unavailable(i); !why.empty()) return Failed(typeid(Texts), why);
    files.emplace_back(index->at(i).key, local.at(index->at(i).sha256));
  }
  if (files.empty()) return Failed(typeid(Texts), "no text assets under \"" + std::string(keyOrLabel) + "\"");
  auto op = NewOp(typeid(Texts));
  worker.Run([w = weak_from_this(), op, files = std::move(files)] {
    auto texts = std::make_shared<Texts>();
    std::string err;
    for (const auto& [key, path] : files) {
      // Added before reading so the bytes go straight into place; after a failed read the group is
      // dropped.
      texts->push_back(TextAsset{key, {}});
      if (!ReadWhole(path, texts->back().bytes, err)) break;
    }
    PostTo(w, [op, texts, err](Service& s) {
      if (!err.empty()) return s.FailOp(op, err);
      Succeed(op, texts);
    });
  });
  return op;
}

// Scene loads are not shared as assets are: each call makes its own operation and asks the loader
// again.
std::shared_ptr<OpCore> Service::LoadScene(std::string_view key, bool additive, bool activate, int priority) {
  const auto& type = typeid(SceneInstance);
  if (!ready) return Failed(type, kNotReady);
  const auto i = index->IndexOf(key);
  if (!i) return Failed(type, "unknown key \"" + std::string(key) + "\"");
  const CatalogEntry& e = index->at(*i);
  if (e.type != "scene") return Failed(type, "\"" + e.key + "\" is a " + e.type + " asset, not a scene");
  if (!ISceneLoader::Installed()) return Failed(type, "no scene loader is installed");
  if (auto why = Unavailable(*i); !why.empty()) return Failed(type, why);

  auto op = NewOp(type);
  SceneRequest req{e.key, local.at(e.sha256), {}, additive, activate, priority};
  worker.Run([w = weak_from_this(), op, req = std::move(req)]() mutable {
    std::string err;
    ReadWhole(req.path, req.bytes, err);
    PostTo(w, [op, req = std::move(req), err](Service& s) {
      const std::string what = "cannot load the scene \"" + req.key + "\": ";
      // Asked again because the loader may have been replaced or removed while the worker was
      // reading.
      auto loader = ISceneLoader::Installed();
      if (!err.empty() || !loader) return s.FailOp(op, what + (err.empty() ? "no scene loader is installed" : err));
      // Holds op strongly but the service weakly: a scene that finishes after the service is gone
      // still completes its operation, and a failure then merely bypasses onError.
      auto done = [w = s.weak_from_this(), op, key = req.key, what](Weak<Scene> scene, std::string error) {
        if (!error.empty()) {
          if (auto svc = w.lock()) return svc->FailOp(op, what + error);
          return Fail(op, what + error);
        }
        Succeed(op, std::make_shared<SceneInstance>(SceneInstance{key, std::move(scene)}));
      };
      try {
        loader->Load(req, done);
      } catch (const std::exception& x) {
        // A loader that throws counts as a failed load. If it had already called done, FailOp
        // leaves that outcome alone.
        s.FailOp(op, what + x.what());
      }
    });
  });
  return op;
}

std::shared_ptr<OpCore> Service::UnloadScene(const AsyncHandle<SceneInstance>& scene, bool autoRelease) {
  const auto& type = typeid(SceneInstance);
  const SceneInstance* inst = scene.Result();
  if (!inst) return Failed(type, "the scene handle is not valid or its load did not succeed");
  auto loader = ISceneLoader::Installed();
  if (!loader) return Failed(type, "no scene loader is installed");
  auto op = NewOp(type);
  // Copied because done may release the handle, and with it the result inst points to, before it
  // uses the key.
  const SceneInstance copy = *inst;
  auto done = [w = weak_from_this(), op, scene, copy, autoRelease](std::string error) {
    // Released whether or not the unload worked; the caller may have released the handle in the
    // meantime, hence the test.
    if (autoRelease && scene.IsValid()) scene.Release();
    if (!error.empty()) {
      const std::string what = "cannot unload the scene \"" + copy.key + "\": " + error;
      if (auto s = w.lock()) return s->FailOp(op, what);
      return Fail(op, what);
    }
    Succeed(op, std::make_shared<SceneInstance>(copy));
  };
  try {
    loader->Unload(copy, done);
  } catch (const std::exception& x) {
    FailOp(op, "cannot unload the scene \"" + copy.key + "\": " + x.what());
  }
  return op;
}

}  // namespace plat::catalog
