/*
 * Keeps timed callbacks in a binary heap and runs the due ones in a batch. The static Timers
 * functions turn a delay into an absolute game time and forward to the one queue in Runtime. Run
 * moves due entries from heap_ to running_, calls them, then puts surviving repeating ones back.
 * Because callbacks may add or cancel timers meanwhile, additions go only to heap_, while
 * cancellations cover both vectors.
 */
#include "Platform/Scene/Timers.h"

#include <algorithm>
#include <cmath>

#include "Platform/Base/Console.h"
#include "Platform/Base/ExceptionText.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/detail/Runtime.h"

namespace plat {
namespace detail {

TimerId TimerQueue::Add(double due, double period, Timers::Fn fn, Weak<EngineObject> owner, bool tagged,
                        std::string tag) {
  TimerEntry e;
  e.due = due;
  e.period = period;
  e.id = nextId_++;
  e.fn = std::move(fn);
  // Must be read before the move below. It later tells a timer whose owner has died from one that
  // never had an owner.
  e.hasOwner = owner.RawUnchecked() != nullptr;
  e.owner = std::move(owner);
  e.tagged = tagged;
  e.tag = std::move(tag);
  const TimerId id = e.id;
  heap_.push_back(std::move(e));
  std::push_heap(heap_.begin(), heap_.end(), Later);
  return id;
}

bool TimerQueue::Cancel(TimerId id) {
  auto it = std::find_if(heap_.begin(), heap_.end(), [id](const TimerEntry& t) { return t.id == id; });
  if (it != heap_.end()) {
    heap_.erase(it);
    // Erasing from the middle breaks the heap order, so it is rebuilt.
    std::make_heap(heap_.begin(), heap_.end(), Later);
    return true;
  }
  for (auto& t : running_)
    if (t.id == id && !t.cancelled) {
      const bool repeating = t.period > 0;
      t.cancelled = true;
      return repeating;  // a one-shot that is running has already run
    }
  return false;
}

void TimerQueue::CancelAll() {
  heap_.clear();
  // Marked rather than erased, since Run may be indexing this vector and holding a reference into
  // it.
  for (auto& t : running_) t.cancelled = true;
}

void TimerQueue::CancelTagged(const EngineObject* owner, std::string_view tag) {
  const auto n = std::erase_if(heap_, [&](const TimerEntry& t) { return Matches(t, owner, tag); });
  if (n) std::make_heap(heap_.begin(), heap_.end(), Later);
  for (auto& t : running_)
    if (Matches(t, owner, tag)) t.cancelled = true;
}

bool TimerQueue::HasTagged(const EngineObject* owner, std::string_view tag) const {
  for (const auto& t : heap_)
    if (Matches(t, owner, tag)) return true;
  for (const auto& t : running_)
    if (!t.cancelled && t.period > 0 && Matches(t, owner, tag)) return true;
  return false;
}

// Entries taken out by a pass in progress are not counted until they are put back.
std::size_t TimerQueue::Count() const { return heap_.size(); }

void TimerQueue::Run(double now, TimerId idLimit) {
  running_.clear();
  while (!heap_.empty() && heap_.front().due <= now && heap_.front().id < idLimit) {
    std::pop_heap(heap_.begin(), heap_.end(), Later);
    running_.push_back(std::move(heap_.back()));
    heap_.pop_back();
  }
  for (std::size_t i = 0; i < running_.size(); ++i) {
    TimerEntry& t = running_[i];
    if (t.cancelled) continue;
    // An earlier callback of this same pass may have destroyed the owner.
    if (t.hasOwner && !t.owner.get()) {
      t.cancelled = true;
      continue;
    }
    try {
      t.fn();
    } catch (...) {
      Console::Exception("Timer callback failed: " + DescribeException(std::current_exception()));
    }
  }
  // Repeating timers return only after every callback has run, so a cancellation made by a later
  // callback still counts.
  for (auto& t : running_) {
    if (t.cancelled || !(t.period > 0) || (t.hasOwner && !t.owner.get())) continue;
    t.due += t.period;
    // With period 0.5 and due 1.0, a run at 1.1 gives 1.5, keeping the original rhythm. A run at
    // 1.75 would also give 1.5, already past, so the next due time becomes 2.25.
    if (t.due <= now) t.due = now + t.period;  // at most once a frame; no burst after a stall
    heap_.push_back(std::move(t));
    std::push_heap(heap_.begin(), heap_.end(), Later);
  }
  running_.clear();
}

void TimerQueue::Clear() {
  heap_.clear();
  running_.clear();
}

}  // namespace detail

namespace {

double DueIn(float seconds) {
  const double s = (seconds > 0.0f) ? seconds : 0.0;  // NaN and negative: the next frame
  return Time::timeAsDouble() + s;
}

}  // namespace

TimerId Timers::After(float seconds, Fn fn, Weak<EngineObject> owner) {
  if (!fn) return 0;
  return detail::Runtime::Get().timers.Add(DueIn(seconds), 0.0, std::move(fn), std::move(owner), false, {});
}

TimerId Timers::Every(float delay, float period, Fn fn, Weak<EngineObject> owner) {
  if (!fn) return 0;
  // Written as a negation so that NaN is rejected too.
  if (!(period > 0.0f)) {
    Console::Error("Timers::Every: the period must be positive");
    return 0;
  }
  return detail::Runtime::Get().timers.Add(DueIn(delay), period, std::move(fn), std::move(owner), false, {});
}

bool Timers::Cancel(TimerId id) { return id && detail::Runtime::Get().timers.Cancel(id); }
void Timers::CancelAll() { detail::Runtime::Get().timers.CancelAll(); }
std::size_t Timers::Count() { return detail::Runtime::Get().timers.Count(); }

TimerId Timers::AfterTagged(float delay, float period, Fn fn, Weak<EngineObject> owner, std::string tag) {
  if (!fn) return 0;
  // Unlike Every, a zero, negative or NaN period is accepted here and makes a one-shot.
  return detail::Runtime::Get().timers.Add(DueIn(delay), period > 0.0f ? period : 0.0, std::move(fn),
                                           std::move(owner), true, std::move(tag));
}

void Timers::CancelTagged(const EngineObject* owner, std::string_view tag) {
  detail::Runtime::Get().timers.CancelTagged(owner, tag);
}

bool Timers::HasTagged(const EngineObject* owner, std::string_view tag) {
  return detail::Runtime::Get().timers.HasTagged(owner, tag);
}

}  // namespace plat
