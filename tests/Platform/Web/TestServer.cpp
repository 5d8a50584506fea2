#include "TestServer.h"

#include <chrono>
#include <thread>

namespace webtest {

TestServer::TestServer() {
  using httplib::Request;
  using httplib::Response;
  static const std::string data = Pattern();
  httplib::Server& svr = http_.server();
  svr.set_logger([this](const Request&, const Response&) { ++requests; });
  svr.Get("/hello", [](const Request&, Response& r) {
    r.set_header("X-Server", "test");
    r.set_content("hello world", "text/plain");
  });
  svr.Post("/echo", [](const Request& q, Response& r) {
    r.set_header("X-Got-Content-Type", q.get_header_value("Content-Type"));
    r.set_header("X-Got-Custom", q.get_header_value("X-Custom"));
    r.set_content(q.body, "application/octet-stream");
  });
  // The server applies a Range header itself: 206 with Content-Range.
  svr.Get("/bytes", [](const Request&, Response& r) { r.set_content(data, "application/octet-stream"); });
  // Ignores Range and sends the whole body with 200 (the server applies ranges on its own unless
  // the parsed ones are cleared).
  svr.Get("/norange", [](const Request& q, Response& r) {
    const_cast<Request&>(q).ranges.clear();
    r.set_content(data, "application/octet-stream");
  });
  // Claims a partial answer that starts at 0, whatever was asked.
  svr.Get("/badrange", [](const Request& q, Response& r) {
    const_cast<Request&>(q).ranges.clear();
    r.status = 206;
    r.set_header("Content-Range", "bytes 0-999/1000");
    r.set_content(data, "application/octet-stream");
  });
  svr.Get("/slow", [this](const Request&, Response& r) {
    for (int i = 0; i < 500 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    r.set_content("late", "text/plain");
  });
  // Sends half of the body, then waits until the test releases the rest.
  svr.Get("/drip", [this](const Request&, Response& r) {
    r.set_content_provider(data.size(), "application/octet-stream",
                           [this](size_t off, size_t, httplib::DataSink& sink) {
                             if (off >= 500) {
                               for (int i = 0; i < 1000 && !releaseDrip && !stopping_; ++i)
                                 std::this_thread::sleep_for(std::chrono::milliseconds(5));
                               sink.write(data.data() + off, data.size() - off);
                             } else {
                               sink.write(data.data(), 500);
                             }
                             return true;
                           });
  });
  svr.Get("/redirect", [](const Request&, Response& r) { r.set_redirect("/hello"); });
  svr.Get("/redirect-file", [](const Request&, Response& r) { r.set_redirect("file:///etc/hostname"); });
  http_.Start();
}

TestServer::~TestServer() {
  stopping_ = true;  // lets the slow handlers return
  http_.Stop();
}

}  // namespace webtest
