#pragma once
// Plugs object templates and scenes into the content catalog: "template" entries load as
// plat::Prefab (ContentCatalog::LoadAsset<Prefab>), "scene" entries load through the scene
// manager, registered under their key as the scene's name. Call once at start-up.
#include "Platform/Catalog/SceneLoader.h"

namespace plat {

void InstallTemplateAssets();

// Scene documents (TemplateReader.h) loaded through SceneManager. Scenes activate on load; the
// priority is not used, loads run in the order asked.
class TemplateSceneLoader : public ISceneLoader {
 public:
  void Load(const SceneRequest& req, LoadDone done) override;
  void Unload(const SceneInstance& scene, UnloadDone done) override;
};

}  // namespace plat
