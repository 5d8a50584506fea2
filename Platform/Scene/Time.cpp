/*
 * Exposes the clocks held in the runtime's shared TimeState, narrowing double totals to float
 * where asked. Inside a fixed step, deltaTime() and time() switch to the fixed clock, so the same
 * script code works in FixedUpdate and Update. The setters log a bad value and keep the old one.
 */
#include "Platform/Scene/Time.h"

#include <cmath>
#include <string>

#include "Platform/Base/Console.h"
#include "Platform/Scene/detail/Runtime.h"

namespace plat {
namespace {
detail::TimeState& T() { return detail::Runtime::Get().time; }
}  // namespace

float Time::deltaTime() { return T().inFixed ? T().fixedDeltaTime : T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(timeAsDouble()); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
double Time::timeAsDouble() { return T().inFixed ? T().fixedTime : T().time; }
double Time::unscaledTimeAsDouble() { return T().unscaledTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(T().Realtime()); }
double Time::realtimeSinceStartupAsDouble() { return T().Realtime(); }
std::int64_t Time::realtimeMilliseconds() {
  // A microsecond of slack absorbs the drift of frame steps summed as floats (0.02 s stepped 25
  // times is 500 ms, not 499).
  return static_cast<std::int64_t>(std::floor(T().Realtime() * 1000.0 + 1e-3));
}
int Time::frameCount() { return T().frameCount; }

float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) {
  // Written as a negated comparison because NaN fails every comparison and is caught here too;
  // isfinite then rejects infinity. Zero is accepted.
  if (!(scale >= 0.0f) || !std::isfinite(scale)) {
    Console::Error("Time scale must be a finite number >= 0, not " + std::to_string(scale));
    return;
  }
  T().timeScale = scale;
}

float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
    Console::Error("Fixed delta time must be a finite number > 0, not " + std::to_string(seconds));
    return;
  }
  T().fixedDeltaTime = seconds;
}
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::fixedUnscaledTime() { return static_cast<float>(T().fixedUnscaledTime); }
bool Time::inFixedTimeStep() { return T().inFixed; }

float Time::maximumDeltaTime() { return T().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) {
  // Rejects zero, negatives and NaN; infinity passes, unlike in the two setters above.
  if (!(seconds > 0.0f)) {
    Console::Error("Maximum delta time must be > 0");
    return;
  }
  T().maximumDeltaTime = seconds;
}

void Time::SetManualClock(bool manual) {
  detail::TimeState& t = T();
  if (t.manual == manual) return;
  // Read before `manual` flips, since the flag decides which clock Realtime() uses. Going back to
  // the real clock at 12.5 s puts `start` 12.5 s before the present, so the reading carries on
  // from 12.5.
  const double now = t.Realtime();
  t.manual = manual;
  // Keep realtimeSinceStartup continuous across the switch.
  if (manual)
    t.manualRealtime = now;
  else
    t.start = std::chrono::steady_clock::now() -
              std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(now));
}
bool Time::manualClock() { return T().manual; }
void Time::AdvanceRealtime(double seconds) {
  // Ignored on the real clock; zero, negative and NaN steps are dropped, so manual time can't run
  // backwards.
  if (T().manual && seconds > 0) T().manualRealtime += seconds;
}

}  // namespace plat
