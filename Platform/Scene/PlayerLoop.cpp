#include "Platform/Scene/PlayerLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "Platform/Base/Console.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Scene/Layers.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/detail/FrameStart.h"
#include "Platform/Scene/detail/Runtime.h"

namespace plat {

using detail::LifecycleAccess;
using detail::Runtime;

namespace {

// Calls `fn` on every active and enabled component of the loaded scenes and the kept objects,
// as they were when it began: a component a call destroys is skipped, one it adds is not called.
template <class Fn>
void Broadcast(Runtime& rt, const char* hook, Fn fn) {
  std::vector<Weak<Component>> all;
  auto collect = [&all](Scene* s) {
    if (!s || !s->isLoaded()) return;
    auto visit = [&all](const GameObject& g) {
      for (std::size_t i = 0; i < g.componentCount(); ++i) {
        Component* c = g.GetComponentAt(i);
        if (c->isActiveAndEnabled()) all.push_back(MakeWeak(c));
      }
      return false;
    };
    for (std::size_t i = 0; i < s->rootCount(); ++i) s->GetRoot(i)->VisitTree(false, visit);
  };
  for (auto& s : rt.scenes) collect(s.get());
  collect(rt.kept.get());
  for (auto& h : all)
    if (Component* c = h.get()) rt.Guard(*c, hook, [&] { fn(*c); });
}

}  // namespace

namespace detail {

void Runtime::StartPass() {
  DispatchList& l = lists[0];
  l.Flush();
  for (std::size_t i = 0; i < l.items.size(); ++i) {
    Component* c = l.items[i];
    if (!c) continue;
    l.Remove(*c);
    c->started_ = true;
    Guard(*c, "Start", [c] { c->Start(); });
    if (c->live_ && !c->IsDestroyed()) JoinFrame(*c);
  }
}

void Runtime::RunPass(int list, void (Component::*hook)(), const char* name) {
  DispatchList& l = lists[list];
  l.Flush();
  ++callbackDepth;
  const std::size_t n = l.items.size();  // joiners wait in `pending`; leavers leave holes
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = l.items[i];
    if (!c) continue;
    try {
      (c->*hook)();
    } catch (...) {
      LogCallbackError(*c, name, std::current_exception());
    }
  }
  --callbackDepth;
}

void Runtime::EndOfFrame() {
  const double now = time.time;
  for (std::size_t i = 0; i < delayed.size(); ++i)
    if (delayed[i].due <= now) EngineObject::Destroy(delayed[i].obj.get());
  std::erase_if(delayed, [now](const Delayed& d) { return d.due <= now || !d.obj; });
  // Destroys asked for during the frame go first, so their OnDestroy runs in the scene they
  // lived in; then the queued loads, whose builders and Awake calls may ask for more destroys,
  // which the second pass runs so none waits a frame. Both passes leave holes and buried
  // objects, so compacting and freeing come last.
  auto drain = [this] {
    for (std::size_t i = 0; i < deferred.size(); ++i) {
      EngineObject* o = deferred[i];  // a teardown may queue more; they run in this loop
      o->RequestTearDown();
    }
    deferred.clear();
  };
  drain();
  PerformLoads();
  drain();
  for (GameObject* g : holey) {
    std::erase_if(g->components_, [](const auto& c) { return !c; });
    g->hasHoles_ = false;
  }
  holey.clear();
  routines.Compact();
  FreeGraveyard();
}

void Runtime::FreeGraveyard() {
  // Freeing runs destructors, which may bury more.
  while (!graveyard.empty() || !deadScenes.empty()) {
    auto g = std::move(graveyard);
    graveyard.clear();
    auto s = std::move(deadScenes);
    deadScenes.clear();
  }
}

void Runtime::DoQuit() {
  if (quit) return;
  quit = true;
  Broadcast(*this, "OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });

  // Unload into a fresh empty scene, so that code run by OnDestroy still has a scene to use.
  auto fresh = std::make_unique<Scene>("Default");
  Scene* f = fresh.get();
  active = f;
  std::vector<std::unique_ptr<Scene>> old = std::move(scenes);
  scenes.clear();
  scenes.push_back(std::move(fresh));
  LifecycleAccess::Loaded(*f) = true;
  for (auto& o : old) Unload(std::move(o));
  if (kept) Unload(std::move(kept));
  loads.clear();
  timers.CancelAll();
  routines.Clear();
  for (auto& l : lists) l.Flush();
  if (!inFrame) EndOfFrame();
}

}  // namespace detail

namespace {

void BeginFrame(detail::TimeState& t, float dt) {
  ++t.frameCount;
  t.unscaledDeltaTime = dt;
  t.deltaTime = dt * t.timeScale;
  t.unscaledTime += dt;
  t.time += static_cast<double>(t.deltaTime);
  if (t.manual) t.manualRealtime += dt;
}

}  // namespace

void PlayerLoop::Step(float dt) {
  Runtime& rt = Runtime::Get();
  if (rt.inFrame || rt.callbackDepth > 0) {
    Console::Error("PlayerLoop::Step called from inside a frame or a callback");
    return;
  }
  if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;
  rt.inFrame = true;
  detail::TimeState& t = rt.time;
  BeginFrame(t, dt);
  const TimerId timerLimit = rt.timers.NextId();  // timers set during this frame wait for the next

  detail::FrameStartHooks::Get().Run();
  rt.PerformLoads();
  MainThread::Drain();
  rt.StartPass();

  t.fixedAccumulator += t.deltaTime;
  while (t.fixedAccumulator >= t.fixedDeltaTime && t.fixedDeltaTime > 0.0f) {
    t.fixedAccumulator -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    t.fixedUnscaledTime += t.timeScale > 0.0f ? t.fixedDeltaTime / t.timeScale : 0.0f;
    t.inFixed = true;
    rt.RunPass(1, &Component::FixedUpdate, "FixedUpdate");
    t.inFixed = false;
  }

  rt.RunPass(2, &Component::Update, "Update");
  rt.timers.Run(t.time, timerLimit);
  rt.routines.ResumeDue();
  rt.RunPass(3, &Component::LateUpdate, "LateUpdate");
  rt.RunPass(4, &Component::OnGUI, "OnGUI");
  rt.EndOfFrame();
  rt.inFrame = false;
  if (rt.quitRequested) rt.DoQuit();
}

std::int64_t PlayerLoop::Run(float targetFps, std::int64_t maxFrames, const std::atomic<bool>* stop) {
  using Clock = std::chrono::steady_clock;
  const double period = targetFps > 0.0f ? 1.0 / targetFps : 0.0;
  const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
  Runtime& rt = Runtime::Get();
  std::int64_t frames = 0;
  auto last = Clock::now();
  auto next = last;
  while (!rt.quit && (maxFrames <= 0 || frames < maxFrames) && !(stop && stop->load())) {
    const auto now = Clock::now();
    double dt = frames == 0 ? period : std::chrono::duration<double>(now - last).count();
    last = now;
    Step(static_cast<float>(std::min(dt, static_cast<double>(Time::maximumDeltaTime()))));
    ++frames;
    if (period > 0.0) {
      next += step;
      const auto after = Clock::now();
      if (next < after) next = after;  // behind: no catching up with a burst of frames
      std::this_thread::sleep_until(next);
    }
  }
  if (!rt.quit) rt.DoQuit();
  return frames;
}

bool PlayerLoop::InFrame() { return Runtime::Get().inFrame; }

std::string PlayerLoop::Verify() {
  for (const detail::DispatchList& l : Runtime::Get().lists)
    if (std::string broken = l.Verify(); !broken.empty()) return broken;
  return {};
}

FrameStartId PlayerLoop::AddFrameStart(FrameStartFn fn, void* context, Keep keep) {
  return detail::FrameStartHooks::Get().Add(fn, context, keep);
}

bool PlayerLoop::RemoveFrameStart(FrameStartId id) { return detail::FrameStartHooks::Get().Remove(id); }

void PlayerLoop::Quit() {
  Runtime& rt = Runtime::Get();
  rt.quitRequested = true;
  if (!rt.inFrame && rt.callbackDepth == 0) rt.DoQuit();
}
bool PlayerLoop::isQuitting() { return Runtime::Get().quitRequested; }
bool PlayerLoop::hasQuit() { return Runtime::Get().quit; }

void PlayerLoop::SetPaused(bool paused) {
  Runtime& rt = Runtime::Get();
  if (rt.paused == paused) return;
  rt.paused = paused;
  Broadcast(rt, "OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
}

void PlayerLoop::SetFocused(bool focused) {
  Runtime& rt = Runtime::Get();
  if (rt.focused == focused) return;
  rt.focused = focused;
  Broadcast(rt, "OnApplicationFocus", [focused](Component& c) { c.OnApplicationFocus(focused); });
}

bool PlayerLoop::isPaused() { return Runtime::Get().paused; }
bool PlayerLoop::isFocused() { return Runtime::Get().focused; }

void PlayerLoop::Reset() {
  Runtime& rt = Runtime::Get();
  if (rt.inFrame || rt.callbackDepth > 0) {
    Console::Error("PlayerLoop::Reset called from inside a frame or a callback");
    return;
  }
  rt.Clear();
  rt.time = detail::TimeState{};
  rt.time.manual = true;
  rt.scenes.push_back(std::make_unique<Scene>("Default"));
  LifecycleAccess::Loaded(*rt.scenes.back()) = true;
  rt.active = rt.scenes.back().get();
  Layers::ResetNames();
  MainThread::Clear();
  detail::FrameStartHooks::Get().Reset();
}

}  // namespace plat
