#pragma once
#include <httplib.h>

#include <string>
#include <thread>

namespace testsupport {

// A cpp-httplib server on 127.0.0.1 at an ephemeral port, serving on its own thread. Routes go on
// server() before Start(). Stop() (or the destructor) waits for the serving thread, so an owner
// whose handlers use its members stops it before those members go.
class LocalHttpServer {
 public:
  LocalHttpServer() = default;
  ~LocalHttpServer() { Stop(); }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  httplib::Server& server() { return svr_; }
  void Start();  // returns once the server accepts connections
  void Stop();

  int Port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server svr_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace testsupport
