#pragma once
// Loopback servers and helpers for the socket tests. The servers use plain blocking POSIX sockets,
// independent of the client's asio code, and listen on 127.0.0.1 only.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Support/ConsoleCapture.h"
#include "Support/Ports.h"

namespace nettest {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

Bytes B(std::string_view s);
Bytes Frame(std::span<const std::uint8_t> payload);  // 2-byte big-endian length, then payload
inline Bytes Frame(std::string_view s) { return Frame(B(s)); }
void Append(Bytes& to, std::span<const std::uint8_t> more);
Bytes Pattern(std::size_t n, std::uint8_t seed);  // n bytes that differ by position

// One accepted connection, used on its own server thread.
class Peer {
 public:
  Peer(int fd, int index) : fd_(fd), index_(index) {}
  bool Send(std::span<const std::uint8_t> bytes);
  bool SendFragments(std::span<const std::uint8_t> bytes, std::size_t chunk, std::chrono::microseconds gap = 0us);
  // Exactly n bytes, or none on time-out or end of stream.
  std::optional<Bytes> Recv(std::size_t n, std::chrono::milliseconds timeout = 5000ms);
  // Everything until the peer closes (or the time-out); true when the end of stream was seen.
  bool RecvUntilClosed(Bytes& out, std::chrono::milliseconds timeout = 5000ms);
  void Close();
  int fd() const { return fd_; }
  int index() const { return index_; }  // in order of acceptance, from 0

 private:
  int fd_;
  int index_;
};

class LoopbackServer {
 public:
  using Handler = std::function<void(Peer&)>;
  // Each accepted connection runs the handler on its own thread; the connection closes when it returns.
  explicit LoopbackServer(Handler handler);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  int accepted() const { return accepted_.load(); }
  bool WaitAccepted(int n, std::chrono::milliseconds timeout = 5000ms) const;
  void Stop();

  static Handler Echo();

 private:
  void AcceptLoop();

  Handler handler_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::thread acceptor_;
  std::mutex mu_;
  std::vector<int> fds_;
  std::vector<std::thread> conns_;
};

// A server handler that keeps every connection's received bytes, by Peer::index().
class MultiSink {
 public:
  LoopbackServer::Handler Handler();
  Bytes Of(std::size_t i);

 private:
  std::mutex mu_;
  std::vector<Bytes> conns_;
};

using testsupport::ClosedPort;

// Records console lines from every thread while alive; turns the console echo off.
class LogCapture {
 public:
  LogCapture();
  bool Has(std::string_view part) const { return console_.Has(part); }
  int Count(std::string_view part) const { return console_.Count(part); }
  std::vector<std::string> Lines() const;

 private:
  testsupport::ConsoleCapture console_;
};

bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout = 5000ms);

}  // namespace nettest
