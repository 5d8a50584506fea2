#pragma once
// The one scene runtime of the process: clocks, scenes, dispatch lists, pending destroys, timers
// and routines. Internal to the scene library.
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Scene/AsyncOperation.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Scene/SceneManager.h"
#include "Platform/Scene/detail/DispatchList.h"
#include "Platform/Scene/detail/RoutineScheduler.h"
#include "Platform/Scene/detail/TimerQueue.h"

namespace plat::detail {

struct TimeState {
  double time = 0, unscaledTime = 0, fixedTime = 0, fixedUnscaledTime = 0, fixedAccumulator = 0;
  double manualRealtime = 0;
  float deltaTime = 0, unscaledDeltaTime = 0;
  float timeScale = 1, fixedDeltaTime = 0.02f, maximumDeltaTime = 1.0f / 3.0f;
  int frameCount = 0;
  bool inFixed = false;
  bool manual = false;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  double Realtime() const;
};

struct Runtime {
  static Runtime& Get();
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  TimeState time;
  DispatchList lists[kHookListCount];

  std::vector<std::unique_ptr<Scene>> scenes;  // loaded (or loading in single mode), load order
  std::unique_ptr<Scene> kept;                 // "DontDestroyOnLoad", made when first needed
  Scene* active = nullptr;
  Scene* building = nullptr;
  std::map<std::string, SceneManager::Builder, std::less<>> builders;
  struct Load {
    std::string name;
    LoadSceneMode mode;
    AsyncOperation op;
  };
  std::vector<Load> loads;

  std::vector<EngineObject*> deferred;  // marked, torn down at the end of the frame
  struct Delayed {
    Weak<EngineObject> obj;
    double due;
  };
  std::vector<Delayed> delayed;
  std::vector<GameObject*> holey;  // objects whose component list has holes
  // Torn-down objects and unloaded scenes: freed at the end of the frame, so no pointer held
  // by a running callback or loop dangles before then.
  std::vector<std::unique_ptr<EngineObject>> graveyard;
  std::vector<std::unique_ptr<Scene>> deadScenes;
  std::vector<GameObject*> walk;  // scratch stack for tree walks that run callbacks

  TimerQueue timers;
  RoutineScheduler routines;

  bool inFrame = false;
  int callbackDepth = 0;
  bool quitRequested = false;
  bool quit = false;
  bool paused = false;
  bool focused = true;

  // ---- lifecycle ----
  Scene* CreationScene() const { return building ? building : active; }
  void Refresh(Component& c);
  void RefreshTree(GameObject& root);
  static void UpdateActiveFlags(GameObject& g);
  void Join(Component& c);
  void JoinFrame(Component& c);
  void Leave(Component& c);
  void MarkComponent(Component& c);
  void MarkTree(GameObject& g);
  void TearDown(Component& c);
  void TearDown(GameObject& root);
  void Unload(std::unique_ptr<Scene> scene);
  Scene& Kept();

  // ---- frame ----
  void StartPass();
  void RunPass(int list, void (Component::*hook)(), const char* name);
  void EndOfFrame();
  void PerformLoads();
  void DoLoad(Load& load);
  void DoQuit();
  void FreeGraveyard();
  void Clear();  // everything dropped without callbacks

  template <class Fn>
  void Guard(const Component& c, const char* hook, Fn&& fn) {
    ++callbackDepth;
    try {
      fn();
    } catch (...) {
      LogCallbackError(c, hook, std::current_exception());
    }
    --callbackDepth;
  }
  static void LogCallbackError(const EngineObject& c, const char* hook, std::exception_ptr e);
};

// Free functions of the library that need the classes' insides.
class LifecycleAccess {
 public:
  static std::unique_ptr<GameObject> NewObject(std::string name, std::unique_ptr<Transform> t);
  static std::unique_ptr<GameObject> CloneTree(const GameObject& src, CloneMap& map);
  static void RemapTree(GameObject& g, const CloneMap& map);
  // Gives a detached tree its place: under `parent` or at the root of the creation scene.
  static GameObject* Place(std::unique_ptr<GameObject> tree, Transform* parent);
  static void SetSceneTree(GameObject& g, Scene* s);
  static Scene*& SceneOf(GameObject& g) { return g.scene_; }
  static std::vector<std::unique_ptr<GameObject>>& Roots(Scene& s) { return s.roots_; }
  static bool& Loaded(Scene& s) { return s.loaded_; }
  static void EndScene(Scene& s) { s.life_.End(); }
};

}  // namespace plat::detail
