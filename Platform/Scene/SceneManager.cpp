/*
 * Keeps scene builders by name, queues loads and carries them out later. LoadScene and
 * LoadSceneAsync check the name and append to the runtime's loads; PerformLoads takes the queue
 * and hands each entry to DoLoad, which builds the scene, swaps out the old ones in single mode
 * and then wakes the new roots. Unloading and DontDestroyOnLoad act at once instead. Scenes are
 * owned by the runtime's list, and the active scene is a plain pointer that has to be moved before
 * its scene goes away.
 */
#include "Platform/Scene/SceneManager.h"

#include <algorithm>

#include "Platform/Base/Console.h"
#include "Platform/Base/ExceptionText.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Scene/Transform.h"
#include "Platform/Scene/detail/Runtime.h"

namespace plat {

using detail::LifecycleAccess;
using detail::Runtime;

void SceneManager::Register(std::string name, Builder builder) {
  Runtime::Get().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) {
  const auto& b = Runtime::Get().builders;
  return b.find(name) != b.end();
}

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  if (!IsRegistered(name)) {
    Console::Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered");
    return false;
  }
  // The operation stored here is held by no caller; it lets DoLoad complete both kinds of load the
  // same way.
  Runtime::Get().loads.push_back({std::string(name), mode, AsyncOperation()});
  return true;
}

AsyncOperation SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  if (!IsRegistered(name)) {
    std::string msg = "Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered";
    Console::Error(msg);
    return AsyncOperation::Failed(std::move(msg));
  }
  AsyncOperation op;
  Runtime::Get().loads.push_back({std::string(name), mode, op});
  return op;
}

bool SceneManager::UnloadScene(Scene* scene) {
  Runtime& rt = Runtime::Get();
  auto it = std::find_if(rt.scenes.begin(), rt.scenes.end(), [scene](const auto& s) { return s.get() == scene; });
  // The pointer is first looked up by address, so one that isn't in the list is refused before
  // isLoaded() would dereference it.
  if (!scene || it == rt.scenes.end() || !scene->isLoaded()) return false;
  if (rt.scenes.size() == 1) {
    Console::Error("Unloading the last loaded scene '" + scene->name() + "' is not supported");
    return false;
  }
  std::unique_ptr<Scene> doomed = std::move(*it);
  rt.scenes.erase(it);
  // Done before Unload, so callbacks run by the teardown find a listed scene as the active one.
  if (rt.active == scene) rt.active = rt.scenes.front().get();
  rt.Unload(std::move(doomed));
  return true;
}

Scene* SceneManager::GetActiveScene() { return Runtime::Get().active; }

bool SceneManager::SetActiveScene(Scene* scene) {
  Runtime& rt = Runtime::Get();
  for (auto& s : rt.scenes)
    if (s.get() == scene && scene->isLoaded()) {
      rt.active = scene;
      return true;
    }
  return false;
}

std::size_t SceneManager::sceneCount() {
  std::size_t n = 0;
  for (auto& s : Runtime::Get().scenes) n += s->isLoaded();
  return n;
}

Scene* SceneManager::GetSceneAt(std::size_t index) {
  // The index counts down on loaded scenes only. With A loaded, B still building and C loaded,
  // index 1 drops to 0 at A, skips B and returns C.
  for (auto& s : Runtime::Get().scenes)
    if (s->isLoaded() && index-- == 0) return s.get();
  return nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
  for (auto& s : Runtime::Get().scenes)
    if (s->isLoaded() && s->name() == name) return s.get();
  return nullptr;
}

// Accepts a game object or a component, which stands for its object. Null, destroyed or already
// kept objects are ignored without a message.
void SceneManager::DontDestroyOnLoad(EngineObject* obj) {
  if (!obj || obj->IsDestroyed()) return;
  GameObject* g = dynamic_cast<GameObject*>(obj);
  if (!g)
    if (auto* c = dynamic_cast<Component*>(obj)) g = c->gameObject();
  if (!g) return;
  if (g->transform().parent()) {
    Console::Warning("DontDestroyOnLoad only works for root objects ('" + g->name() + "' has a parent)");
    return;
  }
  Scene* from = g->scene();
  Runtime& rt = Runtime::Get();
  Scene& kept = rt.Kept();
  if (!from || from == &kept) return;
  auto& roots = LifecycleAccess::Roots(*from);
  auto it = std::find_if(roots.begin(), roots.end(), [g](const auto& p) { return p.get() == g; });
  if (it == roots.end()) return;
  const bool wasLive = from->isLoaded();
  // Ownership moves to the kept scene before the emptied slot is erased, so the object stays alive
  // at the same address and `g` remains valid.
  LifecycleAccess::Roots(kept).push_back(std::move(*it));
  roots.erase(it);
  LifecycleAccess::SetSceneTree(*g, &kept);
  if (!wasLive) rt.RefreshTree(*g);  // from a scene still being built: it wakes up now
}

namespace detail {

void Runtime::PerformLoads() {
  if (loads.empty()) return;
  std::vector<Load> batch = std::move(loads);  // loads asked for while these run wait for the next turn
  loads.clear();
  for (auto& l : batch) DoLoad(l);
}

// The builder runs before the scene list or the active scene is touched, so a throw leaves both as
// they were. An additive load leaves the active scene unchanged.
void Runtime::DoLoad(Load& l) {
  auto b = builders.find(l.name);
  if (b == builders.end()) {
    l.op.Complete("scene '" + l.name + "' is no longer registered");
    return;
  }
  SceneManager::Builder builder = b->second;  // the builder may re-register itself
  auto scene = std::make_unique<Scene>(l.name);
  Scene* s = scene.get();
  Scene* savedBuilding = building;
  building = s;
  // Marks the builder as a callback, as for a routine body; both ways out of the try block must
  // undo it and restore `building`.
  ++callbackDepth;
  try {
    builder(*s);
  } catch (...) {
    --callbackDepth;
    building = savedBuilding;
    std::string msg = "Building scene '" + l.name + "' failed: " + DescribeException(std::current_exception());
    Console::Exception(msg);
    LifecycleAccess::EndScene(*s);
    deadScenes.push_back(std::move(scene));  // never loaded: its objects were never called
    l.op.Complete(std::move(msg));
    return;
  }
  --callbackDepth;
  building = savedBuilding;

  if (l.mode == LoadSceneMode::Single) {
    // Objects made by OnDestroy of the old scenes land in the new one.
    active = s;
    // The new scene is listed before the old ones unload, so the list isn't empty and `active`
    // points into it while their callbacks run.
    std::vector<std::unique_ptr<Scene>> old = std::move(scenes);
    scenes.clear();
    scenes.push_back(std::move(scene));
    for (auto& o : old) Unload(std::move(o));
  } else {
    scenes.push_back(std::move(scene));
  }
  // Set after the old scenes are gone: objects their teardown adds here stay dormant until the
  // pass below wakes them with the rest.
  LifecycleAccess::Loaded(*s) = true;
  // Over the roots as built: a creation callback that keeps its object across loads takes it out
  // of this list, which must not make the next root miss its wake-up.
  std::vector<GameObject*> built;
  for (const auto& r : LifecycleAccess::Roots(*s)) built.push_back(r.get());
  for (GameObject* g : built) RefreshTree(*g);
  // Completed last, so whoever polls the operation sees it done after the new roots have been
  // refreshed.
  l.op.Complete();
}

}  // namespace detail
}  // namespace plat
