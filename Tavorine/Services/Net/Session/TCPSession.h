#pragma once
// One socket session: sends from its send ring, receives into its receive ring and hands the
// frames the splitter cuts out of each read to its client session in one batch. The receive
// ring is kept contiguous (the incomplete frame at its end moves to the front after each read),
// so reads land in it directly and the splitter sees one span. It survives reconnections; each connection
// is a new link, and completions of an earlier link are ignored.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include <asio/ip/tcp.hpp>

#include "Platform/Base/ThreadSafety.h"

#include "Tavorine/Services/Net/Session/CircularBuffer.h"
#include "Tavorine/Services/Net/Session/IClientSession.h"
#include "Tavorine/Services/Net/Session/IProtocolResolver.h"

namespace Tavorine {

class TCPSession : public std::enable_shared_from_this<TCPSession> {
 public:
  enum SESSION_STATE : std::int32_t { NONE = 0, CONNECTED = 1, DISCONNECTED = 2 };

  TCPSession();
  ~TCPSession();
  TCPSession(const TCPSession&) = delete;
  TCPSession& operator=(const TCPSession&) = delete;

  void SetClientSession(std::weak_ptr<IClientSession> client_session);
  void SetProtocolResolver(std::shared_ptr<IProtocolResolver> protocolResolver);
  SESSION_STATE sessionState() const { return sessionState_.load(std::memory_order_acquire); }

  // Queues the bytes for sending; true when they were queued. A packet on a session that is not
  // connected, or one the send ring cannot take, is dropped with a warning.
  bool SendRequest(std::span<const std::uint8_t> packet);
  void Disconnect();
  void Update() {}

  static std::string ToHexString(std::span<const std::uint8_t> bytes);

  // Connection start, in this order, by the connector on the connecting thread.
  void OnConnectCompleted(asio::ip::tcp::socket socket);
  void OnConnect();
  void ReceiveRequest();

 private:
  struct Link;
  using LinkPtr = std::shared_ptr<Link>;
  enum class Pass { Next, Ended, Overflow, Failed };

  bool IsCurrent(const LinkPtr& l);
  void ReceiveOn(const LinkPtr& l);
  void OnReceiveCompleted(const LinkPtr& l, const std::error_code& ec, std::size_t bytes);
  Pass OnProcessReceive(std::size_t bytes) PLAT_REQUIRES(receiveLock_);
  Pass SplitFrames(const std::shared_ptr<IClientSession>& cs) PLAT_REQUIRES(receiveLock_);
  void FlushStaged(const std::shared_ptr<IClientSession>& cs) PLAT_REQUIRES(receiveLock_);
  void SendFlushLocked() PLAT_REQUIRES(sendingBufferLock_);
  void OnSendCompleted(const LinkPtr& l, const std::error_code& ec, std::size_t bytes);
  // The one way a link ends: close it, clear the rings, tell the client session. Only the first
  // caller for a link gets through; false for a stale or already ended link.
  bool OnDisconnect(const LinkPtr& l);
  void Reset() PLAT_REQUIRES(receiveLock_, sendingBufferLock_);

  // Lock order: receiveLock_, then sendingBufferLock_, then linkLock_.
  plat::Mutex receiveLock_;  // receive ring, staged packets, splitter, client session
  // The receive ring: 2^RECV_BUFFERQUEUE_POWER bytes holding at most one less, the stored bytes
  // at [0, receiveStored_); a read fills the space after them. Its storage is made once, under
  // all three locks, and the bytes after the stored ones belong to the read in flight, which is
  // why it carries no annotation.
  std::vector<std::uint8_t> readQueueBuffer_;
  std::size_t receiveStored_ PLAT_GUARDED_BY(receiveLock_) = 0;
  std::vector<Packet> staged_ PLAT_GUARDED_BY(receiveLock_);  // one read's packets; their storage is recycled
  std::size_t stagedCount_ PLAT_GUARDED_BY(receiveLock_) = 0;
  Packet splitScratch_ PLAT_GUARDED_BY(receiveLock_);  // for splitters that make packets
  std::shared_ptr<IProtocolResolver> protocolResolver_ PLAT_GUARDED_BY(receiveLock_);
  std::weak_ptr<IClientSession> clientSession_ PLAT_GUARDED_BY(receiveLock_);

  plat::Mutex sendingBufferLock_;  // send ring and the send operation's buffer
  CircularBuffer sendBuffer_ PLAT_GUARDED_BY(sendingBufferLock_);
  std::vector<std::uint8_t> sendArgs_ PLAT_GUARDED_BY(sendingBufferLock_);

  plat::Mutex linkLock_;  // the current link and every call on its socket
  LinkPtr link_ PLAT_GUARDED_BY(linkLock_);

  std::atomic<SESSION_STATE> sessionState_{NONE};
};

}  // namespace Tavorine
