#pragma once
// Routines: C++20 coroutines resumed by the frame loop, owned by a component.
//
//   plat::Routine Fade(float seconds) {           // a member of a component, or a free function
//     co_await plat::NextFrame{};
//     co_await plat::WaitForSeconds{seconds};     // game time
//     co_await plat::WaitForSecondsRealtime{1};   // unscaled real time
//     co_await someOperation;                     // anything with `bool isDone() const`
//   }
//   RoutineId id = component->StartRoutine(Fade(0.5f));
//
// The first step runs inside StartRoutine; every co_await resumes in a later frame, after Update.
// A stopped routine is never resumed again (its frame is destroyed at its next suspension). An
// exception leaving the body is logged and ends the routine. Pass arguments by value: a routine
// outlives the call that started it, and so must everything it refers to.
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace plat {

class Component;
using RoutineId = std::uint64_t;

struct NextFrame {};
struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct WaitUntil {
  std::function<bool()> done;
};

template <class Op>
concept Awaitable = requires(const Op& op) {
  { op.isDone() } -> std::convertible_to<bool>;
};

class Routine {
 public:
  enum class WaitKind : std::uint8_t { None, NextFrame, GameTime, Realtime, Poll };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    int frame = 0;       // frame of the suspension; resumption needs a later one
    double until = 0.0;  // GameTime / Realtime
    bool (*poll)(const void*) = nullptr;
    const void* pollArg = nullptr;
    std::shared_ptr<const void> keep;  // an awaited shared operation
    const Component* owner = nullptr;  // for the log line of an escaping exception

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(NextFrame) { return Suspend(WaitKind::NextFrame, 0.0); }
    Awaiter await_transform(WaitForSeconds w);
    Awaiter await_transform(WaitForSecondsRealtime w);
    Awaiter await_transform(const WaitUntil& w) {
      return SuspendPoll(&w.done, [](const void* p) {
        const auto& f = *static_cast<const std::function<bool()>*>(p);
        return !f || f();
      });
    }
    template <Awaitable Op>
    Awaiter await_transform(const Op& op) {
      return SuspendPoll(&op, [](const void* p) { return bool(static_cast<const Op*>(p)->isDone()); });
    }
    template <Awaitable Op>
    Awaiter await_transform(const std::shared_ptr<Op>& op) {
      keep = op;
      return SuspendPoll(op.get(), [](const void* p) { return !p || bool(static_cast<const Op*>(p)->isDone()); });
    }

   private:
    Awaiter Suspend(WaitKind k, double until);
    Awaiter SuspendPoll(const void* arg, bool (*fn)(const void*));
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  ~Routine();
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  explicit operator bool() const { return bool(h_); }
  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

class Routines {
 public:
  // Owner may be null: such a routine runs until it ends or is stopped by id.
  static RoutineId Start(Component* owner, Routine routine);
  static bool Stop(RoutineId id);
  static void StopAll(const Component* owner);
  static std::size_t Count();  // routines not yet ended
};

}  // namespace plat
