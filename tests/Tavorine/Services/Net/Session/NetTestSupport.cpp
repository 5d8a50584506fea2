/*
 * Runs blocking loopback servers for the socket tests and supplies framing, test data and timed
 * waiting. One thread accepts connections and starts a handler thread for each, which talks
 * through a Peer. The server owns the descriptors: handlers may shut a socket down, but it is
 * closed in Stop, after the threads that use it have been joined.
 */
#include "NetTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "Platform/Base/Console.h"

namespace nettest {

Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The length field has 16 bits, so it matches payloads up to 65535 bytes. 300 bytes give the
// header 0x01 0x2C.
Bytes Frame(std::span<const std::uint8_t> payload) {
  Bytes f{static_cast<std::uint8_t>(payload.size() >> 8), static_cast<std::uint8_t>(payload.size() & 0xff)};
  Append(f, payload);
  return f;
}

void Append(Bytes& to, std::span<const std::uint8_t> more) { to.insert(to.end(), more.begin(), more.end()); }

Bytes Pattern(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  // i * 7 alone would repeat every 256 bytes; the i >> 8 term shifts each block by one. With seed
  // 1, b[0] is 1 and b[256] is 2, so data displaced by a whole block is noticed.
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
  return b;
}

namespace {

bool PollFd(int fd, short events, std::chrono::milliseconds timeout) {
  pollfd p{fd, events, 0};
  // A hang-up or socket error also counts as ready; the recv or accept that follows then reports
  // it.
  return ::poll(&p, 1, static_cast<int>(timeout.count())) > 0;
}

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

}  // namespace

bool Peer::Send(std::span<const std::uint8_t> bytes) {
  std::size_t off = 0;
  while (off < bytes.size()) {
    // send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // connection into an error return instead of a SIGPIPE that would end the test process.
    const ssize_t n = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
    if (n <= 0) return false;
    off += static_cast<std::size_t>(n);
  }
  return true;
}

// chunk must be above zero, or the offset would not advance.
bool Peer::SendFragments(std::span<const std::uint8_t> bytes, std::size_t chunk, std::chrono::microseconds gap) {
  for (std::size_t off = 0; off < bytes.size(); off += chunk) {
    if (!Send(bytes.subspan(off, std::min(chunk, bytes.size() - off)))) return false;
    if (gap.count() > 0) std::this_thread::sleep_for(gap);
  }
  return true;
}

std::optional<Bytes> Peer::Recv(std::size_t n, std::chrono::milliseconds timeout) {
  Bytes out(n);
  std::size_t got = 0;
  // One deadline covers the whole read, so a slow trickle of bytes cannot extend it.
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (got < n) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    // The check on left comes first because poll takes a negative time-out as waiting forever.
    if (left.count() <= 0 || !PollFd(fd_, POLLIN, left)) return std::nullopt;
    const ssize_t r = ::recv(fd_, out.data() + got, n - got, 0);
    if (r <= 0) return std::nullopt;
    got += static_cast<std::size_t>(r);
  }
  return out;
}

bool Peer::RecvUntilClosed(Bytes& out, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  std::uint8_t buf[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !PollFd(fd_, POLLIN, left)) return false;
    const ssize_t r = ::recv(fd_, buf, sizeof buf, 0);
    if (r == 0) return true;
    if (r < 0) return true;  // reset counts as closed
    // Bytes are appended to what out already holds, and stay there when the call times out.
    out.insert(out.end(), buf, buf + r);
  }
}

// Shuts down without closing, so the descriptor number cannot be reused while the server still
// lists it.
void Peer::Close() { ::shutdown(fd_, SHUT_RDWR); }

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // Port 0 lets the system pick a free port, which getsockname reads back below. The socket is
  // listening before the constructor returns, so a client may connect at once.
  sockaddr_in a = Loopback(0);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd_, 16) != 0)
    throw std::runtime_error("loopback server: bind/listen failed");
  socklen_t len = sizeof a;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() { Stop(); }

void LoopbackServer::AcceptLoop() {
  while (!stop_.load()) {
    // The short poll lets the loop notice stop_ within about 20 ms when nobody connects.
    if (!PollFd(listenFd_, POLLIN, 20ms)) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard lk(mu_);
    if (stop_.load()) {
      ::close(fd);
      break;
    }
    fds_.push_back(fd);
    const int index = accepted_++;
    conns_.emplace_back([this, fd, index] {
      Peer p(fd, index);
      handler_(p);
      ::shutdown(fd, SHUT_RDWR);
    });
  }
}

bool LoopbackServer::WaitAccepted(int n, std::chrono::milliseconds timeout) const {
  return WaitFor([&] { return accepted_.load() >= n; }, timeout);
}

// The order matters: joining the acceptor first means no connection is added afterwards, shutdown
// then wakes blocked handlers, and descriptors are closed after the handlers have ended. A
// repeated call returns at once.
void LoopbackServer::Stop() {
  if (stop_.exchange(true)) return;
  acceptor_.join();
  ::close(listenFd_);
  std::vector<std::thread> conns;
  {
    std::lock_guard lk(mu_);
    for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);  // wakes handlers blocked on the peer
    conns.swap(conns_);
  }
  for (auto& t : conns) t.join();
  for (int fd : fds_) ::close(fd);
}

LoopbackServer::Handler LoopbackServer::Echo() {
  return [](Peer& p) {
    std::uint8_t buf[65536];
    for (;;) {
      const ssize_t r = ::recv(p.fd(), buf, sizeof buf, 0);
      if (r <= 0 || !p.Send({buf, static_cast<std::size_t>(r)})) return;
    }
  };
}

LoopbackServer::Handler MultiSink::Handler() {
  // The handler keeps a pointer to the sink, so the sink must outlive the server that runs it.
  return [this](Peer& p) {
    // By acceptance, not by when the handler thread starts: a later connection's thread may run first.
    const auto me = static_cast<std::size_t>(p.index());
    {
      std::lock_guard lk(mu_);
      if (conns_.size() <= me) conns_.resize(me + 1);
    }
    std::uint8_t buf[4096];
    for (;;) {
      const ssize_t n = ::recv(p.fd(), buf, sizeof buf, 0);
      if (n <= 0) return;
      std::lock_guard lk(mu_);
      // Indexed afresh under the lock, since another connection's resize may move the vectors.
      conns_[me].insert(conns_[me].end(), buf, buf + n);
    }
  };
}

Bytes MultiSink::Of(std::size_t i) {
  std::lock_guard lk(mu_);
  // An index with no connection yet gives the same empty result as a connection that sent nothing.
  return i < conns_.size() ? conns_[i] : Bytes{};
}

LogCapture::LogCapture() { plat::Console::SetFilter(plat::LogType::Log); }

std::vector<std::string> LogCapture::Lines() const {
  std::vector<std::string> out;
  for (auto& l : console_.Lines()) out.push_back(std::move(l.text));
  return out;
}

bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The predicate is tested before the clock, so a condition that already holds passes even with a
  // zero time-out. It runs on the calling thread, which lets callers pump Update inside it.
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

}  // namespace nettest
