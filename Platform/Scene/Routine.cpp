/*
 * Runs coroutines step by step from the frame loop. A co_await passes through await_transform,
 * which records the awaited condition and the current frame in the promise; ResumeDue later tests
 * that record with Ready and calls Resume. The scheduler takes the handle from the Routine at
 * Start and destroys it in Finish or Clear. Ended entries stay in entries_ with a null handle, so
 * indices in use hold until Compact erases them.
 */
#include "Platform/Scene/Routine.h"

#include <algorithm>
#include <exception>

#include "Platform/Base/Console.h"
#include "Platform/Base/ExceptionText.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/detail/Runtime.h"

namespace plat {

using detail::Runtime;

// Returning normally takes the coroutine to its final suspension, so h.done() turns true and
// Resume finishes the entry.
void Routine::promise_type::unhandled_exception() {
  std::string where = owner ? " of " + owner->GetType().FullName() + " on '" + owner->name() + "'" : "";
  Console::Exception("Routine" + where + " failed: " + DescribeException(std::current_exception()));
}

Routine::promise_type::Awaiter Routine::promise_type::Suspend(WaitKind k, double u) {
  wait = k;
  until = u;
  frame = Time::frameCount();
  poll = nullptr;
  pollArg = nullptr;
  keep.reset();
  return {};
}

// `arg` is borrowed: a temporary operand lives in the coroutine frame until the body resumes, but
// a named one must outlive the wait. keep is left alone because the shared_ptr overload has just
// filled it.
Routine::promise_type::Awaiter Routine::promise_type::SuspendPoll(const void* arg, bool (*fn)(const void*)) {
  wait = WaitKind::Poll;
  frame = Time::frameCount();
  poll = fn;
  pollArg = arg;
  return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
  return Suspend(WaitKind::GameTime, Time::timeAsDouble() + (w.seconds > 0 ? w.seconds : 0.0));
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  return Suspend(WaitKind::Realtime, Time::realtimeSinceStartupAsDouble() + (w.seconds > 0 ? w.seconds : 0.0));
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = std::exchange(o.h_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

RoutineId Routines::Start(Component* owner, Routine routine) {
  if (owner) return owner->StartRoutine(std::move(routine));
  return Runtime::Get().routines.Start(nullptr, std::move(routine));
}
bool Routines::Stop(RoutineId id) { return Runtime::Get().routines.Stop(id, nullptr); }
void Routines::StopAll(const Component* owner) { Runtime::Get().routines.StopAll(owner); }
std::size_t Routines::Count() { return Runtime::Get().routines.Count(); }

namespace detail {

// Release empties `routine`, so its destructor can't destroy the coroutine the entry now holds. An
// id comes back even if the first step ran to the end; an empty routine gives 0.
RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  h.promise().owner = owner;
  const RoutineId id = nextId_++;
  entries_.push_back({h, owner, id, false, false});
  if (owner) ++owner->routines_;
  Resume(entries_.size() - 1);  // the first step runs now
  return id;
}

void RoutineScheduler::Resume(std::size_t i) {
  Routine::Handle h = entries_[i].h;
  entries_[i].running = true;
  ++iterating_;
  int& depth = Runtime::Get().callbackDepth;  // a body counts as a callback (no Step, no Reset inside)
  ++depth;
  h.resume();  // the promise catches what the body throws
  --depth;
  --iterating_;
  Entry& e = entries_[i];  // the body may have started routines and moved the vector
  e.running = false;
  if (h.done() || e.stopped) Finish(i);
}

// The entry is cleared before destroy(), so a local's destructor that calls Stop or StopAll finds
// this routine already ended.
void RoutineScheduler::Finish(std::size_t i) {
  Entry& e = entries_[i];
  if (!e.h) return;
  Routine::Handle h = e.h;
  if (e.owner) --e.owner->routines_;
  e.h = {};
  e.owner = nullptr;
  ++dead_;
  h.destroy();  // runs destructors of the body's locals; `e` is not touched after this
}

bool RoutineScheduler::Stop(RoutineId id, const Component* owner) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.id != id) continue;
    if (!e.h || e.stopped || (owner && e.owner != owner)) return false;
    // A coroutine may be destroyed only while suspended, so one that stops itself is just marked
    // and Resume finishes it.
    if (e.running)
      e.stopped = true;  // finished when it next suspends
    else
      Finish(i);
    return true;
  }
  return false;
}

// A null owner stops the routines that have no owner, not every routine.
void RoutineScheduler::StopAll(const Component* owner) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.h || e.owner != owner || e.stopped) continue;
    if (e.running)
      e.stopped = true;
    else
      Finish(i);
  }
}

bool RoutineScheduler::Ready(Routine::promise_type& p, std::size_t i) {
  if (Time::frameCount() <= p.frame) return false;
  switch (p.wait) {
    case Routine::WaitKind::GameTime: return Time::timeAsDouble() >= p.until;
    case Routine::WaitKind::Realtime: return Time::realtimeSinceStartupAsDouble() >= p.until;
    case Routine::WaitKind::Poll:
      try {
        return p.poll(p.pollArg);
      } catch (...) {
        Console::Exception("Routine wait failed: " + DescribeException(std::current_exception()));
        // `p` dies with the coroutine frame here; returning false keeps ResumeDue from resuming
        // the ended entry.
        Finish(i);
        return false;
      }
    default: return true;
  }
}

void RoutineScheduler::ResumeDue() {
  // Routines started by a resumed body are appended and met in this same pass, but Ready refuses
  // them because they suspended in this frame.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.h || e.stopped || e.running) continue;
    if (Ready(e.h.promise(), i)) Resume(i);
  }
}

void RoutineScheduler::Compact() {
  // Resume holds an index while a body runs, so erasing waits until no body is on the stack.
  if (!dead_ || iterating_) return;
  std::erase_if(entries_, [](const Entry& e) { return !e.h; });
  dead_ = 0;
}

void RoutineScheduler::Clear() {
  std::vector<Entry> doomed = std::move(entries_);
  entries_.clear();
  dead_ = 0;
  for (auto& e : doomed) {
    if (e.owner) e.owner->routines_ = 0;
    if (e.h) e.h.destroy();
  }
}

}  // namespace detail
}  // namespace plat
