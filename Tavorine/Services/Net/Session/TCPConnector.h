#pragma once
// One blocking connection attempt. Both callbacks run inside Connect, on the calling thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include <asio/ip/address.hpp>

#include "Tavorine/Services/Net/Session/IProtocolResolver.h"
#include "Tavorine/Services/Net/Session/NetIo.h"
#include "Tavorine/Services/Net/Session/TCPSession.h"

namespace Tavorine {

// Set once by the connect completion on a socket thread; waited on by the connecting thread.
class ConnectSignal {
 public:
  void Set(std::error_code ec);
  bool WaitUntil(std::chrono::steady_clock::time_point deadline);
  std::error_code Error() const;

 private:
  mutable std::mutex mu_;
  std::condition_variable cv_;
  bool set_ = false;
  std::error_code ec_;
};

class TCPConnector {
 public:
  using Clock = std::chrono::steady_clock;
  using ConnectHandler = std::function<void(const std::shared_ptr<TCPSession>&)>;
  using FailHandler = std::function<void(std::int32_t errorCode)>;
  // Seams for tests: the name look-up (literal addresses never reach it) and the wait for the
  // connect. Empty members take the real ones. The whole attempt shares one deadline.
  using Lookup = std::function<std::optional<asio::ip::address>(const std::string& host, Clock::time_point deadline)>;
  using Wait = std::function<bool(ConnectSignal& signal, Clock::time_point deadline)>;
  struct Hooks {
    Lookup lookup;
    Wait wait;
  };

  explicit TCPConnector(NetIo& io = NetIo::Shared(), Hooks hooks = {});

  void connectHandler(ConnectHandler h) { connectedCallback_ = std::move(h); }
  void failHandler(FailHandler h) { connectedFailCallback_ = std::move(h); }

  // Blocks for at most CONNECT_TIMEOUT seconds, look-up included. True when connected; on failure
  // the fail callback has had 101, 107, 999 or -1. tcpSession none: a new session is made.
  bool Connect(const std::string& dnsHost, int port, std::shared_ptr<IProtocolResolver> protocol_resolver,
               std::shared_ptr<TCPSession> tcpSession);

  static std::optional<asio::ip::address> ResolveFirst(asio::io_context& io, const std::string& host,
                                                       Clock::time_point deadline);

 private:
  bool Fail(std::int32_t code);

  NetIo& io_;
  Hooks hooks_;
  ConnectHandler connectedCallback_;
  FailHandler connectedFailCallback_;
};

}  // namespace Tavorine
