/*
 * Keeps one lazily made client behind a mutex and forwards requests to it.
 */
#include "Platform/Web/Web.h"

#include <memory>
#include <mutex>

namespace plat {
namespace {

struct Slot {
  std::mutex mu;
  std::shared_ptr<WebClient> client;
};

Slot& S() {
  static Slot s;
  return s;
}

}  // namespace

WebOperation Web::Send(WebRequest req, WebCallback done) {
  std::shared_ptr<WebClient> c;
  {
    std::lock_guard lk(S().mu);
    if (!S().client) S().client = std::make_shared<WebClient>();
    c = S().client;
  }
  return c->Send(std::move(req), std::move(done));
}

void Web::Shutdown() {
  std::shared_ptr<WebClient> c;
  {
    std::lock_guard lk(S().mu);
    c = std::move(S().client);
  }
  // Runs outside the lock, so joining the thread does not block a Send that is making a new
  // client.
  if (c) c->Shutdown();
}

}  // namespace plat
