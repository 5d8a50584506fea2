#pragma once
// The main-thread queue: other threads post completions here; the frame loop drains it once a
// frame. Work posted while draining runs in the next drain, so a completion that posts again
// cannot stall the frame.
#include <cstddef>
#include <functional>

namespace plat {

class MainThread {
 public:
  using Task = std::function<void()>;

  // Safe from any thread.
  static void Post(Task task);
  // Runs what was queued before the call; a throwing task is logged and the rest still run.
  // Returns the number of tasks run.
  static std::size_t Drain();
  static std::size_t Pending();
  // Drops queued work without running it (used when the process resets between tests).
  static void Clear();

  // The thread that first drained (or that called Bind) is the main thread.
  static void Bind();
  static bool IsMainThread();
};

}  // namespace plat
