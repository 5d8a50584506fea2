#pragma once
// A real HTTP server on 127.0.0.1 (ephemeral port) with the endpoints the web tests need.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "Support/DrainUntil.h"
#include "Support/Ports.h"

namespace webtest {

// 1000 bytes that differ at every offset a test cuts at.
inline std::string Pattern() {
  std::string s(1000, '\0');
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i % 251);
  return s;
}

class TestServer {
 public:
  TestServer();
  ~TestServer();
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int Port() const { return port_; }

  std::atomic<int> requests{0};
  std::atomic<bool> releaseDrip{false};

 private:
  httplib::Server svr_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
};

using testsupport::ClosedPort;
using testsupport::DrainUntil;

}  // namespace webtest
