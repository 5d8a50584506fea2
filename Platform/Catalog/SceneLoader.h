#pragma once
// The scene side of the catalog: scenes are catalog entries of type "scene" whose documents a
// scene-runtime layer turns into loaded scenes. Without an installed loader, scene loads fail.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Platform/Base/Lifetime.h"

namespace plat {

class Scene;

struct SceneInstance {
  std::string key;
  Weak<Scene> scene;
};

struct SceneRequest {
  std::string key;
  std::filesystem::path path;
  std::string bytes;  // the scene document
  bool additive = false;
  bool activateOnLoad = true;
  int priority = 100;
};

class ISceneLoader {
 public:
  // Called once, on the main thread; a non-empty error means the load or unload failed.
  using LoadDone = std::function<void(Weak<Scene> scene, std::string error)>;
  using UnloadDone = std::function<void(std::string error)>;

  virtual ~ISceneLoader() = default;
  virtual void Load(const SceneRequest& req, LoadDone done) = 0;
  virtual void Unload(const SceneInstance& scene, UnloadDone done) = 0;

  // Process-wide; survives ContentCatalog::Reset. Null removes it.
  static void Install(std::shared_ptr<ISceneLoader> loader);
  static std::shared_ptr<ISceneLoader> Installed();
};

}  // namespace plat
