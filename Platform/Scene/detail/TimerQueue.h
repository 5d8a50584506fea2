#pragma once
// The timer heap behind Timers: ordered by due time, then by creation.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Scene/EngineObject.h"
#include "Platform/Scene/Timers.h"

namespace plat::detail {

struct TimerEntry {
  double due = 0;
  double period = 0;  // > 0: repeating
  TimerId id = 0;
  Timers::Fn fn;
  Weak<EngineObject> owner;
  bool hasOwner = false;
  bool tagged = false;
  bool cancelled = false;
  std::string tag;
};

class TimerQueue {
 public:
  TimerId Add(double due, double period, Timers::Fn fn, Weak<EngineObject> owner, bool tagged, std::string tag);
  bool Cancel(TimerId id);
  void CancelAll();
  void CancelTagged(const EngineObject* owner, std::string_view tag);
  bool HasTagged(const EngineObject* owner, std::string_view tag) const;
  std::size_t Count() const;
  // Runs what is due at `now` and was created before `idLimit`; each timer at most once.
  void Run(double now, TimerId idLimit);
  TimerId NextId() const { return nextId_; }
  void Clear();

 private:
  static bool Later(const TimerEntry& a, const TimerEntry& b) {
    return a.due != b.due ? a.due > b.due : a.id > b.id;
  }
  static bool Matches(const TimerEntry& t, const EngineObject* owner, std::string_view tag) {
    return t.tagged && t.owner.RawUnchecked() == owner && (tag.empty() || t.tag == tag);
  }
  std::vector<TimerEntry> heap_;
  std::vector<TimerEntry> running_;  // reused every frame
  TimerId nextId_ = 1;
};

}  // namespace plat::detail
