#include "Platform/Scene/detail/Runtime.h"

#include <string>

#include "Platform/Base/Console.h"
#include "Platform/Base/ExceptionText.h"

namespace plat::detail {

double TimeState::Realtime() const {
  if (manual) return manualRealtime;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Runtime& Runtime::Get() {
  static Runtime r;
  return r;
}

Runtime::Runtime() {
  for (int i = 0; i < kHookListCount; ++i) lists[i].id = i;
  scenes.push_back(std::make_unique<Scene>("Default"));
  LifecycleAccess::Loaded(*scenes.back()) = true;
  active = scenes.back().get();
}

// Leaves nothing for the destructors of objects to unhook from.
Runtime::~Runtime() { Clear(); }

void Runtime::Clear() {
  auto transient = [this] {
    routines.Clear();
    timers.Clear();
    for (auto& l : lists) l.Clear();
    loads.clear();
    deferred.clear();
    delayed.clear();
    holey.clear();
    walk.clear();
  };
  transient();
  building = nullptr;
  active = nullptr;
  // Scenes first (their objects' destructors may still ask for the kept scene), then the rest.
  std::vector<std::unique_ptr<Scene>> doomed = std::move(scenes);
  scenes.clear();
  doomed.clear();
  kept.reset();
  graveyard.clear();
  deadScenes.clear();
  transient();  // whatever those destructors set up
  builders.clear();
  inFrame = false;
  callbackDepth = 0;
  quitRequested = quit = paused = false;
  focused = true;
}

void Runtime::LogCallbackError(const EngineObject& c, const char* hook, std::exception_ptr e) {
  Console::Exception(DescribeException(e) + " [in " + hook + " of " + c.GetType().FullName() + " on '" + c.name() + "']");
}

}  // namespace plat::detail
