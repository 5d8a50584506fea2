/*
 * Keeps one process-wide list of callbacks and runs them in the order they were added. The list
 * may change during a pass: additions wait for the next Run, while a removal only blanks the
 * entry, so that the indexes of the loop stay valid, and the erase follows after the pass. An
 * exception from one callback is logged and the rest still run.
 */
#include "Platform/Scene/detail/FrameStart.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "Platform/Base/Console.h"
#include "Platform/Base/ExceptionText.h"
#include "Platform/Scene/detail/Runtime.h"

namespace plat::detail {

FrameStartHooks& FrameStartHooks::Get() {
  static FrameStartHooks h;
  return h;
}

FrameStartId FrameStartHooks::Add(FrameStartFn fn, void* context, PlayerLoop::Keep keep) {
  if (!fn) throw std::invalid_argument("PlayerLoop::AddFrameStart: the callback is null");
  hooks_.push_back({next_, fn, context, keep});
  return next_++;
}

bool FrameStartHooks::Remove(FrameStartId id) {
  // A blanked entry keeps its id until the pass ends, so the fn test makes a second Remove return
  // false.
  auto it = std::find_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id && h.fn; });
  if (it == hooks_.end()) return false;
  if (running_) {
    it->fn = nullptr;
    holes_ = true;
  } else {
    hooks_.erase(it);
  }
  return true;
}

void FrameStartHooks::Run() {
  running_ = true;
  const std::size_t n = hooks_.size();  // those added meanwhile start next frame
  for (std::size_t i = 0; i < n; ++i) {
    const Hook h = hooks_[i];  // a callback may add, and so move the vector
    if (!h.fn) continue;
    try {
      h.fn(h.context);
    } catch (...) {
      Console::Exception(DescribeException(std::current_exception()) + " [in a frame-start callback]");
    }
  }
  running_ = false;
  if (holes_) std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
  holes_ = false;
}

void FrameStartHooks::Reset() {
  std::erase_if(hooks_, [](const Hook& h) { return !h.fn || h.keep == PlayerLoop::Keep::UntilReset; });
}

}  // namespace plat::detail
