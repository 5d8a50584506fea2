/*
 * Runs the server on its own thread between Start and Stop.
 */
#include "Support/LocalHttpServer.h"

#include <chrono>
#include <stdexcept>

namespace testsupport {

void LocalHttpServer::Start() {
  port_ = svr_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("local HTTP server: bind failed");
  thread_ = std::thread([this] { svr_.listen_after_bind(); });
  while (!svr_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LocalHttpServer::Stop() {
  // Covers a server never started or already stopped, so the destructor can call this again.
  if (!thread_.joinable()) return;
  svr_.stop();
  thread_.join();
}

}  // namespace testsupport
