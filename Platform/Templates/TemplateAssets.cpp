/*
 * Connects the JSON reader to the asset catalog and the scene manager. A prefab is read whole
 * inside its loader callback. A scene is parsed first, then registered under its key as a build
 * function that the scene manager runs during an asynchronous load; the outcome reaches the caller
 * through the done callback.
 */
#include "Platform/Templates/TemplateAssets.h"

#include "Platform/Catalog/AssetLoaders.h"
#include "Platform/Scene/Engine.h"
#include "Platform/Templates/TemplateReader.h"

namespace plat {

void InstallTemplateAssets() {
  AssetLoaders::Register<Prefab>(
      "template",
      [](const AssetSource& s) { return std::shared_ptr<Prefab>(ReadTemplate(s.bytes, s.key)); },
      LoaderThread::Main);
  ISceneLoader::Install(std::make_shared<TemplateSceneLoader>());
}

void TemplateSceneLoader::Load(const SceneRequest& req, LoadDone done) {
  // Shared, because the registered build function needs the document after this call has returned.
  std::shared_ptr<const SceneDocument> doc;
  try {
    doc = std::make_shared<const SceneDocument>(req.bytes, req.key);
  } catch (const std::exception& e) {
    done({}, e.what());
    return;
  }
  // The builder names the scene it filled, so two additive loads of one key stay apart.
  auto built = std::make_shared<Weak<Scene>>();
  SceneManager::Register(req.key, [doc, built](Scene& s) {
    doc->Build(s);
    *built = s.Handle();
  });
  SceneManager::LoadSceneAsync(req.key, req.additive ? LoadSceneMode::Additive : LoadSceneMode::Single)
      .OnCompleted([done, built](const AsyncOperation& op) {
        if (!op.error().empty()) return done({}, op.error());
        // The handle is weak, so it is empty once the scene it named is gone.
        if (!*built) return done({}, "the scene was unloaded while it loaded");
        done(*built, {});
      });
}

void TemplateSceneLoader::Unload(const SceneInstance& scene, UnloadDone done) {
  Scene* s = scene.scene.get();
  if (!s) return done("the scene is no longer loaded");
  if (!SceneManager::UnloadScene(s)) return done("the scene manager refused (the last loaded scene cannot go)");
  done({});
}

}  // namespace plat
