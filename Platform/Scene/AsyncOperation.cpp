/*
 * Copies of a handle share one heap State, so the side doing the work and those waiting on it see
 * the same progress, error and callbacks. Callbacks queue there until Complete runs them in
 * registration order; one registered after that is posted to MainThread with its own copy of the
 * handle.
 */
#include "Platform/Scene/AsyncOperation.h"

#include <algorithm>
#include <exception>

#include "Platform/Base/Console.h"
#include "Platform/Base/ExceptionText.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Scene/detail/Runtime.h"

namespace plat {

struct AsyncOperation::State {
  bool done = false;
  float progress = 0.0f;
  std::string error;
  std::vector<Callback> callbacks;
};

AsyncOperation::AsyncOperation() : s_(std::make_shared<State>()) {}

AsyncOperation AsyncOperation::Failed(std::string error) {
  AsyncOperation op;
  // An empty error would read as success, so a default text stands in for it.
  op.Complete(error.empty() ? std::string("failed") : std::move(error));
  return op;
}

bool AsyncOperation::isDone() const { return s_->done; }
float AsyncOperation::progress() const { return s_->done ? 1.0f : s_->progress; }
const std::string& AsyncOperation::error() const { return s_->error; }

void AsyncOperation::OnCompleted(Callback cb) const {
  if (!cb) return;
  if (!s_->done) {
    s_->callbacks.push_back(std::move(cb));
    return;
  }
  MainThread::Post([op = *this, cb = std::move(cb)] { cb(op); });
}

void AsyncOperation::SetProgress(float p) const {
  if (!s_->done) s_->progress = std::clamp(p, 0.0f, 1.0f);
}

void AsyncOperation::Complete(std::string error) const {
  if (s_->done) return;
  s_->done = true;
  s_->progress = 1.0f;
  s_->error = std::move(error);
  // done is already set, so a callback that registers another goes through Post, and one that
  // calls Complete returns at once. The local vector releases the callbacks on return, which also
  // breaks the cycle when one of them captured this operation.
  std::vector<Callback> cbs = std::move(s_->callbacks);
  s_->callbacks.clear();
  for (auto& cb : cbs) {
    try {
      cb(*this);
    } catch (...) {
      Console::Exception("Operation completion failed: " + DescribeException(std::current_exception()));
    }
  }
}

}  // namespace plat
