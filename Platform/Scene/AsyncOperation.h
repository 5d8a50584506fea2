#pragma once
// A handle on work that finishes in a later frame (scene loads; other subsystems' loads). Copies
// share one state. Completion callbacks run on the main thread, never inside the call that
// registers them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class AsyncOperation {
 public:
  using Callback = std::function<void(const AsyncOperation&)>;

  // A new, pending operation.
  AsyncOperation();
  // An operation that already failed (done, with an error).
  static AsyncOperation Failed(std::string error);

  bool isDone() const;
  float progress() const;  // 0..1; 1 once done
  // Empty unless the operation failed.
  const std::string& error() const;
  bool succeeded() const { return isDone() && error().empty(); }

  // Runs `cb` once the operation is done; when it already is, in the next main-thread drain.
  void OnCompleted(Callback cb) const;

  // ---- the side doing the work ----
  void SetProgress(float p) const;
  // Marks it done and runs the callbacks now (call on the main thread). A second call is ignored.
  void Complete(std::string error = {}) const;

 private:
  struct State;
  std::shared_ptr<State> s_;
};

}  // namespace plat
