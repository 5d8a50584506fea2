/*
 * Supplies the address that the sample module connects to and, for "loopback", runs the server
 * behind it. SetSampleServer stores the address under mu, and SampleServerByName hands out a copy
 * under the same lock. LoopbackServer accepts, reads, logs and echoes on one thread of its own,
 * while its destructor, run from StopSampleServer, unblocks that thread and joins it.
 */
#include "apps/client/SampleServer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <sys/socket.h>
#include <vector>

#include <asio.hpp>
#include <fmt/format.h>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Services/Net/Rpc/Package.h"
#include "Tavorine/Services/Net/Rpc/SprotoPack.h"

namespace client {
namespace {

std::mutex mu;
std::string address;

// One connection at a time, served on the server's own thread.
class LoopbackServer {
 public:
  // Port 0 lets the system pick a free port; the real number is read back before the thread
  // starts, so Port() needs no lock.
  LoopbackServer() : acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
    port_ = acceptor_.local_endpoint().port();
    // Started in the constructor's body, when all members exist. Serve uses socketMu_, socket_ and
    // stopping_, which are declared after thread_ and would not be ready in its initializer.
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    asio::error_code ec;
    {
      // The lock settles the race with a fresh connection: either Serve has already stored its
      // socket, which is shut down here, or it takes the lock later, sees stopping_ and returns.
      std::lock_guard lk(socketMu_);
      stopping_ = true;
      // Closing alone does not wake a blocked accept; shutting the socket down does.
      ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
      acceptor_.close(ec);
      if (socket_) socket_->shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    }
    // Joined only after the lock is released, because Serve needs socketMu_ to finish and would
    // otherwise block forever.
    if (thread_.joinable()) thread_.join();
  }
  int Port() const { return port_; }

 private:
  void Serve() {
    while (true) {
      auto s = std::make_shared<asio::ip::tcp::socket>(io_);
      asio::error_code ec;
      acceptor_.accept(*s, ec);
      if (ec) return;  // closed
      {
        std::lock_guard lk(socketMu_);
        if (stopping_) return;
        socket_ = s;
      }
      // Runs without the lock, so the destructor can reach the socket and end a blocked read.
      Echo(*s);
      std::lock_guard lk(socketMu_);
      socket_.reset();
    }
  }
  void Echo(asio::ip::tcp::socket& s) {
    asio::error_code ec;
    for (;;) {
      std::uint8_t head[2];
      if (asio::read(s, asio::buffer(head), ec) != 2 || ec) return;
      // The length counts the payload only. Bytes 1 and 2 mean 1 * 256 + 2 = 258, so the frame is
      // 260 bytes with its head; the largest is 65537.
      std::vector<std::uint8_t> frame(2 + (std::size_t(head[0]) << 8 | head[1]));
      frame[0] = head[0], frame[1] = head[1];
      // A short count means the peer closed or failed in mid-frame; the partial frame is dropped
      // and Serve goes on to the next connection.
      if (asio::read(s, asio::buffer(frame.data() + 2, frame.size() - 2), ec) != frame.size() - 2 || ec) return;
      Describe(std::span<const std::uint8_t>(frame).subspan(2));
      asio::write(s, asio::buffer(frame), ec);
      if (ec) return;
    }
  }
  static void Describe(std::span<const std::uint8_t> payload) {
    // A payload that does not decode is only logged, and Echo still answers it. An exception
    // leaving the server thread would end the whole process.
    try {
      const std::vector<std::uint8_t> body = Tavorine::Sproto::SprotoPack::Unpack(payload);
      Tavorine::SprotoType::Package header(body);
      plat::Console::Info(fmt::format("sample server: a sproto message of {} bytes, type {}, session {}; answered",
                                      payload.size(), header.type(), header.session()));
    } catch (const std::exception& e) {
      plat::Console::Warning(fmt::format("sample server: {} bytes that are no sproto message ({})", payload.size(),
                                         e.what()));
    }
  }

  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  int port_ = 0;
  std::thread thread_;
  std::mutex socketMu_;
  std::shared_ptr<asio::ip::tcp::socket> socket_;
  bool stopping_ = false;
};

std::unique_ptr<LoopbackServer> server;

// Client.SampleServer.address, read by the sample module.
class SampleServerByName {
  PLAT_STATIC_TYPE(SampleServerByName, "Client.SampleServer")

 public:
  static void Reflect(plat::TypeBuilder<SampleServerByName>& t) {
    t.StaticProperty("address", [] {
      std::lock_guard lk(mu);
      return address;
    });
  }
};

}  // namespace

void SetSampleServer(const std::string& setting) {
  if (setting == "loopback") {
    // The port is known once the constructor returns, so the address set below already points at a
    // listening socket.
    server = std::make_unique<LoopbackServer>();
    std::lock_guard lk(mu);
    address = fmt::format("127.0.0.1:{}", server->Port());
    plat::Console::Info("client: sample server listening on " + address);
    return;
  }
  // The last colon separates the port, so a host that contains colons itself stays whole. Both
  // sides must be non-empty and the port all digits: "myhost:" and ":9000" both throw, leaving the
  // address as it was.
  const std::size_t colon = setting.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == setting.size() ||
      setting.find_first_not_of("0123456789", colon + 1) != std::string::npos)
    throw std::invalid_argument("--sample-server takes \"loopback\" or HOST:PORT, not \"" + setting + "\"");
  (void)SampleServerByName::StaticType();
  std::lock_guard lk(mu);
  address = setting;
}

// Waits for the server thread to end, and does nothing when no loopback server was started. The
// address keeps its last value.
void StopSampleServer() { server.reset(); }

}  // namespace client
