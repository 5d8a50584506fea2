#pragma once
// The headless player loop. One frame (Step):
//   clocks advance -> frame-start callbacks -> queued scene loads -> main-thread queue drained
//   -> Start of new components -> FixedUpdate steps (fixed-step accumulation on game time) -> Update -> timers -> routines
//   -> LateUpdate -> OnGUI -> end of frame: delayed and deferred destroys, queued scene loads.
// Everything runs on the main thread; a throwing callback is logged and the frame goes on.
#include <atomic>
#include <cstdint>
#include <string>

namespace plat {

using FrameStartId = std::uint64_t;  // 0 is never a callback
using FrameStartFn = void (*)(void* context);

class PlayerLoop {
 public:
  // One frame of `deltaSeconds` unscaled time (tests; negative or NaN counts as 0). Refused
  // (logged) when called from inside a frame.
  static void Step(float deltaSeconds);
  // Real-time frames at `targetFps` (0: as fast as possible) until `maxFrames` frames ran
  // (0: no limit), `*stop` turns true (may be set from a signal handler or another thread) or
  // Quit() was called; then the quit sequence. Returns the number of frames run.
  static std::int64_t Run(float targetFps, std::int64_t maxFrames = 0,
                          const std::atomic<bool>* stop = nullptr);
  static bool InFrame();

  // Application events. Quit takes effect after the current frame (at once between frames):
  // OnApplicationQuit to every active component, then every scene is unloaded (OnDisable,
  // OnDestroy) and timers and routines stop. It runs once.
  static void Quit();
  static bool isQuitting();  // Quit was requested
  static bool hasQuit();
  // OnApplicationPause / OnApplicationFocus to every active component, when the state changes.
  static void SetPaused(bool paused);
  static void SetFocused(bool focused);
  static bool isPaused();
  static bool isFocused();

  // Frame-start callbacks: for engine services that must take the frame's state before any
  // script runs (input). They run in the order added, once a frame, right after the clocks
  // advance; one added during that pass runs from the next frame, one removed during it does not
  // run after. A throwing callback is logged and the others still run. Running them allocates
  // nothing. Reset drops those kept UntilReset (a test's own) and keeps those kept AcrossReset
  // (a service whose state outlives a reset). std::invalid_argument for a null callback.
  enum class Keep { UntilReset, AcrossReset };
  static FrameStartId AddFrameStart(FrameStartFn fn, void* context = nullptr, Keep keep = Keep::UntilReset);
  // False when there is no such callback.
  static bool RemoveFrameStart(FrameStartId id);

  // Back to a fresh process (tests): every scene, object, timer, routine, scene builder, queued
  // main-thread task and frame-start callback kept UntilReset is dropped without callbacks;
  // clocks restart at zero with the manual clock; a new empty active scene "Default". Refused
  // inside a frame.
  static void Reset();

  // Checks the invariants of the per-callback dispatch lists (every component's slot names its
  // place in each list). Returns what is broken, or "" when all hold. For tests and debugging.
  static std::string Verify();
};

}  // namespace plat
