/*
 * Turns a host and port into a running TCPSession, or into one failure code. Connect finds an
 * address, opens a socket and starts an asynchronous connect, then sleeps on a ConnectSignal that
 * the completion sets from a socket thread. State used by a completion is held by shared_ptr,
 * because the completion may run after the waiting call has timed out and returned.
 */
#include "Tavorine/Services/Net/Session/TCPConnector.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <asio/ip/tcp.hpp>

#include "Platform/Base/Console.h"
#include "Tavorine/Services/Net/Session/TCPCommon.h"

namespace Tavorine {

void ConnectSignal::Set(std::error_code ec) {
  {
    std::lock_guard lk(mu_);
    // The first result wins: a later Set changes neither the error nor the flag.
    if (set_) return;
    set_ = true;
    ec_ = ec;
  }
  cv_.notify_all();
}

bool ConnectSignal::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lk(mu_);
  // The predicate covers a Set that came before the wait, and spurious wake-ups; at the deadline
  // the result is whatever set_ says then.
  return cv_.wait_until(lk, deadline, [this] { return set_; });
}

// Before Set this returns an empty code, which reads as success, so ask only after WaitUntil gave
// true.
std::error_code ConnectSignal::Error() const {
  std::lock_guard lk(mu_);
  return ec_;
}

TCPConnector::TCPConnector(NetIo& io, Hooks hooks) : io_(io), hooks_(std::move(hooks)) {}

bool TCPConnector::Fail(std::int32_t code) {
  if (connectedFailCallback_) connectedFailCallback_(code);
  return false;
}

std::optional<asio::ip::address> TCPConnector::ResolveFirst(asio::io_context& io, const std::string& host,
                                                            Clock::time_point deadline) {
  struct Pending {
    explicit Pending(asio::io_context& io) : resolver(io) {}
    asio::ip::tcp::resolver resolver;
    ConnectSignal done;
    std::optional<asio::ip::address> first;  // written before done is set
  };
  auto st = std::make_shared<Pending>(io);
  st->resolver.async_resolve(host, "", [st](const std::error_code& ec, asio::ip::tcp::resolver::results_type res) {
    // Stored before Set, whose mutex makes the write visible to the waiting thread. On an error or
    // an empty result it stays empty, so the caller gets nullopt, just as after a time-out.
    if (!ec && !res.empty()) st->first = res.begin()->endpoint().address();
    st->done.Set(ec);
  });
  if (!st->done.WaitUntil(deadline)) {
    st->resolver.cancel();
    return std::nullopt;
  }
  return st->first;
}

bool TCPConnector::Connect(const std::string& dnsHost, int port, std::shared_ptr<IProtocolResolver> protocol_resolver,
                           std::shared_ptr<TCPSession> tcpSession) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(TCPCommon::CONNECT_TIMEOUT);

  std::error_code ec;
  std::optional<asio::ip::address> addr = asio::ip::make_address(dnsHost, ec);
  if (ec) addr = hooks_.lookup ? hooks_.lookup(dnsHost, deadline) : ResolveFirst(io_.context(), dnsHost, deadline);
  if (!addr) {
    plat::Console::Warning("域名解析错误" + dnsHost);
    return Fail(TCPCommon::ErrorDNS);
  }
  // Checked before the narrowing cast below, which would turn 65537 into port 1.
  if (port < 1 || port > 65535) {
    plat::Console::Warning("invalid port " + std::to_string(port) + " for " + dnsHost);
    return Fail(TCPCommon::ErrorSocket);
  }

  const asio::ip::tcp::endpoint endPoint_(*addr, static_cast<unsigned short>(port));
  auto socket_ = std::make_shared<asio::ip::tcp::socket>(io_.context());
  socket_->open(endPoint_.protocol(), ec);
  if (ec) {
    plat::Console::Warning("socket could not be opened: " + ec.message());
    return Fail(TCPCommon::ErrorSocket);
  }
  const timeval tv{TCPCommon::CONNECT_TIMEOUT, 0};
  ::setsockopt(socket_->native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(socket_->native_handle(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);

  if (!tcpSession) tcpSession = std::make_shared<TCPSession>();
  // Set before connecting, so the splitter is in place when the first receive completes.
  tcpSession->SetProtocolResolver(std::move(protocol_resolver));

  auto signal = std::make_shared<ConnectSignal>();
  socket_->async_connect(endPoint_, [signal, keep = socket_](const std::error_code& e) { signal->Set(e); });
  const bool signalled = hooks_.wait ? hooks_.wait(*signal, deadline) : signal->WaitUntil(deadline);
  if (!signalled) {
    std::error_code ignored;
    // Closing aborts the pending connect; its handler still owns the signal and the socket, so its
    // late Set is harmless.
    socket_->close(ignored);
    if (connectedFailCallback_) connectedFailCallback_(TCPCommon::ErrorTimeout);
    plat::Console::Info("socket connection timed out!");
    return false;
  }
  if (const std::error_code e = signal->Error()) {
    plat::Console::Warning("connect to " + dnsHost + ":" + std::to_string(port) + " failed: " + e.message());
    std::error_code ignored;
    socket_->close(ignored);
    return Fail(TCPCommon::ErrorConnect);
  }

  // OnConnect: the session takes the socket, the owner learns of the session, then the session
  // starts and issues its first receive.
  tcpSession->OnConnectCompleted(std::move(*socket_));
  // Runs before OnConnect so that a client session attached in this callback is there to be told
  // of the connection.
  if (connectedCallback_) connectedCallback_(tcpSession);
  tcpSession->OnConnect();
  tcpSession->ReceiveRequest();
  return true;
}

}  // namespace Tavorine
