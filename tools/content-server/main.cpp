// tav-content-server --root DIR [--port N] [--port-file FILE] [--version-answer ANSWER]
// The development content server: serves the files under DIR over HTTP on 127.0.0.1 (the
// remote catalog and its content) and answers the version check at
// POST /login/lran/checkversion.php. ANSWER is "ok" (the default), "needdownload", or
// "err:TEXT". Port 0 (the default) takes a free one; --port-file receives the port once the
// server listens. Stops on SIGINT or SIGTERM. Every request is logged on stdout.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <httplib.h>

#include "tools/common/CommandLine.h"

namespace {

std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop.store(true); }

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("Serves a content folder and the version check on 127.0.0.1 for development runs.",
               "tav-content-server");
  tav::cli::AddVersion(app);
  std::string root, portFile, answer = "ok";
  int port = 0;
  app.add_option("--root", root, "The folder to serve")->required()->check(CLI::ExistingDirectory);
  app.add_option("--port", port, "The port (0: a free one)")->check(CLI::Range(0, 65535));
  app.add_option("--port-file", portFile, "A file that receives the port once the server listens");
  app.add_option("--version-answer", answer, "ok, needdownload or err:TEXT")->check([](const std::string& a) {
    return a == "ok" || a == "needdownload" || a.starts_with("err:") ? std::string() : "not ok, needdownload or err:TEXT";
  });
  if (auto code = tav::cli::Parse(app, "--root DIR [--port N] [--port-file FILE] [--version-answer A]", argc, argv))
    return *code;

  std::string body = R"({"needdownload":false,"err":""})";
  if (answer == "needdownload") body = R"({"needdownload":true,"err":""})";
  if (answer.starts_with("err:")) body = R"({"needdownload":false,"err":)" + JsonString(answer.substr(4)) + "}";

  httplib::Server svr;
  if (!svr.set_mount_point("/", root)) {
    std::fprintf(stderr, "tav-content-server: cannot serve %s\n", root.c_str());
    return 1;
  }
  svr.Post("/login/lran/checkversion.php", [body](const httplib::Request& q, httplib::Response& r) {
    std::printf("version check from %s: %s\n", q.get_header_value("Content-Type").c_str(), q.body.c_str());
    r.set_content(body, "application/json");
  });
  svr.set_logger([](const httplib::Request& q, const httplib::Response& r) {
    std::printf("%s %s %d\n", q.method.c_str(), q.path.c_str(), r.status);
    std::fflush(stdout);
  });
  const int bound = port == 0 ? svr.bind_to_any_port("127.0.0.1") : (svr.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound < 0) {
    std::fprintf(stderr, "tav-content-server: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::thread watcher([&svr] {
    while (!g_stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    svr.stop();
  });
  std::printf("tav-content-server: serving %s on http://127.0.0.1:%d (version answer: %s)\n", root.c_str(), bound,
              answer.c_str());
  std::fflush(stdout);
  if (!portFile.empty()) {
    const std::string tmp = portFile + ".tmp";
    std::ofstream(tmp) << bound << "\n";
    std::filesystem::rename(tmp, portFile);
  }
  svr.listen_after_bind();
  g_stop.store(true);
  watcher.join();
  return 0;
}
