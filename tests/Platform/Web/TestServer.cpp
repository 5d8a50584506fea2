#include "TestServer.h"

namespace webtest {

TestServer::TestServer() {
  using httplib::Request;
  using httplib::Response;
  static const std::string data = Pattern();
  svr_.set_logger([this](const Request&, const Response&) { ++requests; });
  svr_.Get("/hello", [](const Request&, Response& r) {
    r.set_header("X-Server", "test");
    r.set_content("hello world", "text/plain");
  });
  svr_.Post("/echo", [](const Request& q, Response& r) {
    r.set_header("X-Got-Content-Type", q.get_header_value("Content-Type"));
    r.set_header("X-Got-Custom", q.get_header_value("X-Custom"));
    r.set_content(q.body, "application/octet-stream");
  });
  // The server applies a Range header itself: 206 with Content-Range.
  svr_.Get("/bytes", [](const Request&, Response& r) { r.set_content(data, "application/octet-stream"); });
  // Ignores Range and sends the whole body with 200 (the server applies ranges on its own unless
  // the parsed ones are cleared).
  svr_.Get("/norange", [](const Request& q, Response& r) {
    const_cast<Request&>(q).ranges.clear();
    r.set_content(data, "application/octet-stream");
  });
  // Claims a partial answer that starts at 0, whatever was asked.
  svr_.Get("/badrange", [](const Request& q, Response& r) {
    const_cast<Request&>(q).ranges.clear();
    r.status = 206;
    r.set_header("Content-Range", "bytes 0-999/1000");
    r.set_content(data, "application/octet-stream");
  });
  svr_.Get("/slow", [this](const Request&, Response& r) {
    for (int i = 0; i < 500 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    r.set_content("late", "text/plain");
  });
  // Sends half of the body, then waits until the test releases the rest.
  svr_.Get("/drip", [this](const Request&, Response& r) {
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
  svr_.Get("/redirect", [](const Request&, Response& r) { r.set_redirect("/hello"); });
  svr_.Get("/redirect-file", [](const Request&, Response& r) { r.set_redirect("file:///etc/hostname"); });
  port_ = svr_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { svr_.listen_after_bind(); });
  while (!svr_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
  stopping_ = true;
  svr_.stop();
  thread_.join();
}

}  // namespace webtest
