#pragma once
// A real HTTP server on 127.0.0.1 (ephemeral port) with the endpoints the web tests need.
#include <atomic>
#include <string>

#include "Support/DrainUntil.h"
#include "Support/LocalHttpServer.h"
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
  std::string Url(const std::string& path) const { return http_.Url(path); }
  int Port() const { return http_.Port(); }

  std::atomic<int> requests{0};
  std::atomic<bool> releaseDrip{false};

 private:
  std::atomic<bool> stopping_{false};
  testsupport::LocalHttpServer http_;
};

using testsupport::ClosedPort;
using testsupport::DrainUntil;

}  // namespace webtest
