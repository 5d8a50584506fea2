#pragma once
// One-shot and repeating timers on game (scaled) time, run on the main thread once a frame after
// Update. A timer set during a frame runs in a later frame, even with a zero delay. A timer with
// an owner is dropped when the owner is destroyed.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Platform/Base/Lifetime.h"

namespace plat {

class EngineObject;
using TimerId = std::uint64_t;  // 0 is never a timer

class Timers {
 public:
  using Fn = std::function<void()>;

  static TimerId After(float seconds, Fn fn, Weak<EngineObject> owner = {});
  // First after `delay`, then every `period` seconds (> 0), at most once a frame.
  static TimerId Every(float delay, float period, Fn fn, Weak<EngineObject> owner = {});
  static bool Cancel(TimerId id);  // false when it already ran or never existed
  static void CancelAll();
  static std::size_t Count();

  // Tagged timers (the component Invoke family uses the method name as tag).
  static TimerId AfterTagged(float delay, float period, Fn fn, Weak<EngineObject> owner,
                             std::string tag);
  // Empty tag: every timer of the owner.
  static void CancelTagged(const EngineObject* owner, std::string_view tag);
  static bool HasTagged(const EngineObject* owner, std::string_view tag);
};

}  // namespace plat
