#pragma once
// The headless player loop. One frame (Step):
//   clocks advance -> queued scene loads -> main-thread queue drained -> Start of new components
//   -> FixedUpdate steps (fixed-step accumulation on game time) -> Update -> timers -> routines
//   -> LateUpdate -> OnGUI -> end of frame: delayed and deferred destroys, queued scene loads.
// Everything runs on the main thread; a throwing callback is logged and the frame goes on.
#include <atomic>
#include <cstdint>

namespace plat {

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

  // Back to a fresh process (tests): every scene, object, timer, routine, scene builder and
  // queued main-thread task is dropped without callbacks; clocks restart at zero with the manual
  // clock; a new empty active scene "Default". Refused inside a frame.
  static void Reset();
};

}  // namespace plat
