#pragma once
// The state one request shares between its caller's handle and the transfer thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/Web/WebRequest.h"

namespace plat::web {

// Implemented by the transfer thread, so a handle can wake it without owning it.
struct Waker {
  virtual ~Waker() = default;
  virtual void Wake() = 0;
};

struct OpState {
  WebRequest req;
  WebCallback cb;  // touched only on the main thread once posted
  std::weak_ptr<Waker> waker;

  std::atomic<bool> aborted{false};
  std::atomic<bool> done{false};  // set on the main thread, just before the callback
  std::atomic<std::int64_t> downloaded{0}, total{-1};

  mutable std::mutex mu;
  std::string received;  // memory body while running
  bool finished = false;  // under mu: from here on `result` is complete and fixed
  WebResult result;
};

// Seals the result and posts the completion to the main thread.
void Complete(const std::shared_ptr<OpState>& op, WebResult r);
// A result that failed before any transfer.
WebResult Failure(std::string error);

}  // namespace plat::web
