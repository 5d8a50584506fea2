#pragma once
// Frame clocks, set by the player loop at the start of every frame. Scaled ("game") time follows
// timeScale; unscaled time follows the frame steps; real time follows the wall (or, with the
// manual clock that tests use, the frame steps and AdvanceRealtime).
#include <cstdint>

namespace plat {

class Time {
 public:
  static float deltaTime();  // scaled; fixedDeltaTime inside FixedUpdate
  static float unscaledDeltaTime();
  static float time();  // scaled seconds since start; fixedTime inside FixedUpdate
  static float unscaledTime();
  static double timeAsDouble();
  static double unscaledTimeAsDouble();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  // Whole milliseconds of realtimeSinceStartup, 64-bit so that it never wraps; monotonic, and
  // stepped like it under the manual clock.
  static std::int64_t realtimeMilliseconds();
  static int frameCount();  // frames started so far; 1 during the first

  static float timeScale();
  static void SetTimeScale(float scale);  // negative or NaN: logged and ignored

  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);  // must be > 0
  static float fixedTime();
  static float fixedUnscaledTime();
  static bool inFixedTimeStep();

  // Upper bound on one real-time frame's delta (a stalled frame does not jump game time).
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);

  // Manual clock: realtimeSinceStartup moves only with frame steps and AdvanceRealtime.
  static void SetManualClock(bool manual);
  static bool manualClock();
  static void AdvanceRealtime(double seconds);
};

}  // namespace plat
