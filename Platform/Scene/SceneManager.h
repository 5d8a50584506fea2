#pragma once
// Scenes by name. A builder creates a scene's objects; their creation callbacks run after the
// whole scene exists. Loads are queued: they run at the start of the next frame, or at the end
// of the current one when asked during a frame. A single-mode load unloads every loaded scene
// except the objects kept across loads (DontDestroyOnLoad), and makes the new one active.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "Platform/Scene/AsyncOperation.h"

namespace plat {

class Scene;
class GameObject;
class EngineObject;

enum class LoadSceneMode { Single, Additive };

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  // A later registration under the same name replaces the builder.
  static void Register(std::string name, Builder builder);
  static bool IsRegistered(std::string_view name);

  // False (and logged) for a name with no builder. A builder that throws is logged and nothing
  // changes: the partial scene is dropped and no scene is unloaded.
  static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Done once the load ran (with error() set when it failed).
  static AsyncOperation LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Unloads at once (OnDisable, OnDestroy). The last loaded scene cannot be unloaded.
  static bool UnloadScene(Scene* scene);

  // New objects without a parent go to the active scene.
  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene* scene);
  // Loaded scenes, in load order (the scene of kept objects is not counted).
  static std::size_t sceneCount();
  static Scene* GetSceneAt(std::size_t index);
  static Scene* GetSceneByName(std::string_view name);

  // Moves a root object (or the object of a component) to the scene "DontDestroyOnLoad", which
  // single-mode loads leave alone. A non-root object is refused with a warning.
  static void DontDestroyOnLoad(EngineObject* obj);
};

inline void DontDestroyOnLoad(EngineObject* obj) { SceneManager::DontDestroyOnLoad(obj); }

}  // namespace plat
