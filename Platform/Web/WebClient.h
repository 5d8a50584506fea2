#pragma once
// Runs web requests on one transfer thread and hands each outcome to the main thread.
// Completion always arrives later, through plat::MainThread, never inside Send, also for local
// files and for requests that fail at once. Every request completes exactly once, except
// those still unfinished at Shutdown, whose callbacks are dropped.
#include <memory>

#include "Platform/Web/WebOperation.h"
#include "Platform/Web/WebRequest.h"

namespace plat {

class WebClient {
 public:
  WebClient();
  ~WebClient();  // Shutdown
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // Safe from any thread.
  WebOperation Send(WebRequest req, WebCallback done = {});
  // Stops every transfer and joins the thread; later sends fail at once.
  void Shutdown();

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace plat
