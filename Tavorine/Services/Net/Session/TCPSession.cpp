#include "Tavorine/Services/Net/Session/TCPSession.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "Platform/Base/Console.h"
#include "Tavorine/Services/Net/Session/TCPCommon.h"

namespace Tavorine {

struct TCPSession::Link {
  explicit Link(asio::ip::tcp::socket s) : socket(std::move(s)) {}
  asio::ip::tcp::socket socket;
};

namespace {

void CloseSocket(asio::ip::tcp::socket& s) {
  std::error_code ignored;
  s.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  s.close(ignored);
}

}  // namespace

namespace {
const std::size_t kReceiveRingBytes = static_cast<std::size_t>(CircularBuffer::PowerOfTwo(TCPCommon::RECV_BUFFERQUEUE_POWER));
}

TCPSession::TCPSession() : mSendBuffer(TCPCommon::SEND_BUFFERQUEUE_POWER) {}

TCPSession::~TCPSession() {
  std::lock_guard ll(mLinkLock);
  if (mLink) CloseSocket(mLink->socket);
}

void TCPSession::SetClientSession(std::weak_ptr<IClientSession> client_session) {
  std::lock_guard rl(mReceiveLock);
  mClientSession = std::move(client_session);
}

void TCPSession::SetProtocolResolver(std::shared_ptr<IProtocolResolver> protocolResolver) {
  std::lock_guard rl(mReceiveLock);
  mProtocolResolver = std::move(protocolResolver);
}

bool TCPSession::IsCurrent(const LinkPtr& l) {
  std::lock_guard ll(mLinkLock);
  return l && mLink == l;
}

// ---- connection start ----

void TCPSession::OnConnectCompleted(asio::ip::tcp::socket socket) {
  std::lock_guard rl(mReceiveLock);
  std::lock_guard sl(mSendingBufferLock);
  std::lock_guard ll(mLinkLock);
  if (mReadQueueBuffer.empty()) {
    mReadQueueBuffer.resize(kReceiveRingBytes);
    mSendArgs.resize(TCPCommon::SEND_BUFFER_SIZE);
  }
  if (mLink) CloseSocket(mLink->socket);
  mLink = std::make_shared<Link>(std::move(socket));
  mReceiveStored = 0;
  mSendBuffer.Clear();
}

void TCPSession::OnConnect() {
  mSessionState.store(CONNECTED, std::memory_order_release);
  std::shared_ptr<IClientSession> cs;
  {
    std::lock_guard rl(mReceiveLock);
    cs = mClientSession.lock();
  }
  if (cs) cs->OnConnected();
  std::lock_guard ll(mLinkLock);
  if (mLink) {
    std::error_code ignored;
    mLink->socket.non_blocking(true, ignored);
  }
}

// ---- receiving ----

void TCPSession::ReceiveRequest() {
  LinkPtr l;
  {
    std::lock_guard ll(mLinkLock);
    l = mLink;
  }
  if (l) ReceiveOn(l);
}

void TCPSession::ReceiveOn(const LinkPtr& l) {
  if (sessionState() != CONNECTED) return;
  std::size_t at, room;
  {
    // Never read more than the ring can take: a pending incomplete frame plus a full read must
    // not overflow a ring that the frame format itself fits in.
    std::lock_guard rl(mReceiveLock);
    at = mReceiveStored;
    room = std::min(static_cast<std::size_t>(TCPCommon::RECV_BUFFER_SIZE), kReceiveRingBytes - 1 - at);
  }
  if (room == 0) return;  // a full ring has already ended the link
  std::lock_guard ll(mLinkLock);
  if (mLink != l) return;
  l->socket.async_read_some(asio::buffer(mReadQueueBuffer.data() + at, room),
                            [self = weak_from_this(), l](const std::error_code& ec, std::size_t n) {
                              if (auto s = self.lock()) s->OnReceiveCompleted(l, ec, n);
                            });
}

void TCPSession::OnReceiveCompleted(const LinkPtr& l, const std::error_code& ec, std::size_t bytes) {
  Pass pass = Pass::Next;
  {
    std::lock_guard rl(mReceiveLock);
    if (!IsCurrent(l)) return;  // a completion of a socket this session no longer uses
    if (ec || bytes == 0) {
      const std::size_t pending = mReceiveStored;
      if (pending > 0)
        plat::Console::Warning("connection closed in the middle of a frame (" + std::to_string(pending) +
                               " bytes buffered): " + (ec ? ec.message() : std::string("end of stream")));
      else
        plat::Console::Info("connection closed: " + (ec ? ec.message() : std::string("end of stream")));
      pass = Pass::Ended;
    } else {
      try {
        pass = OnProcessReceive(bytes);
      } catch (const std::exception& e) {
        plat::Console::Error(std::string("frame splitting failed, disconnecting: ") + e.what());
        pass = Pass::Failed;
      }
      if (pass == Pass::Overflow)
        plat::Console::Warning("receive ring overflow: " + std::to_string(mReceiveStored) +
                               " bytes buffered without a whole frame, disconnecting");
    }
  }
  if (pass == Pass::Next)
    ReceiveOn(l);
  else
    OnDisconnect(l);
}

// Runs with mReceiveLock held, on the thread that completed the receive.
TCPSession::Pass TCPSession::OnProcessReceive(std::size_t bytes) {
  mReceiveStored += bytes;  // the read landed right after the stored bytes
  const std::shared_ptr<IClientSession> cs = mClientSession.lock();
  Pass pass;
  try {
    pass = SplitFrames(cs);
  } catch (...) {
    FlushStaged(cs);  // the frames cut before the failure still count
    throw;
  }
  FlushStaged(cs);
  return pass;
}

TCPSession::Pass TCPSession::SplitFrames(const std::shared_ptr<IClientSession>& cs) {
  std::uint8_t* const base = mReadQueueBuffer.data();
  std::size_t p = 0, r = mReceiveStored;
  while (r > 0 && cs && mProtocolResolver) {
    int size = 0;
    std::optional<std::span<const std::uint8_t>> payload =
        mProtocolResolver->PacketProtocolView({base + p, r}, size, mSplitScratch);
    if (!payload) break;
    if (size < 1 || static_cast<std::size_t>(size) > r) {
      plat::Console::Warning("frame splitter reported " + std::to_string(size) + " bytes for a segment of " +
                             std::to_string(r) + "; packet ignored");
      break;
    }
    Stage(*payload);
    r -= static_cast<std::size_t>(size);
    p += static_cast<std::size_t>(size);
  }
  if (p > 0 && r > 0) std::memmove(base, base + p, r);
  mReceiveStored = r;
  return mReceiveStored == kReceiveRingBytes - 1 ? Pass::Overflow : Pass::Next;
}

void TCPSession::Stage(std::span<const std::uint8_t> payload) {
  if (mStagedCount == mStaged.size()) mStaged.emplace_back();
  Packet& slot = mStaged[mStagedCount++];
  if (payload.data() == mSplitScratch.data() && payload.size() == mSplitScratch.size())
    slot.swap(mSplitScratch);  // a splitter's own packet: moved, not copied
  else
    slot.assign(payload.begin(), payload.end());
}

void TCPSession::FlushStaged(const std::shared_ptr<IClientSession>& cs) {
  if (mStagedCount == 0) return;
  if (cs) cs->OnReadBatch({mStaged.data(), mStagedCount});
  mStagedCount = 0;
}

// ---- sending ----

void TCPSession::SendRequest(std::span<const std::uint8_t> packet) {
  if (packet.empty() || sessionState() != CONNECTED) return;
  std::lock_guard sl(mSendingBufferLock);
  const bool idle = mSendBuffer.GetStoredSize() == 0;  // else a send is in flight and flushes on
  if (!mSendBuffer.Write(packet)) {
    plat::Console::Warning("send ring full (" + std::to_string(mSendBuffer.GetStoredSize()) + " bytes waiting): packet of " +
                           std::to_string(packet.size()) + " bytes dropped");
    return;
  }
  if (idle) SendFlushLocked();
}

void TCPSession::SendFlushLocked() {
  if (sessionState() != CONNECTED) return;
  const int k = std::min(mSendBuffer.GetStoredSize(), TCPCommon::SEND_BUFFER_SIZE);
  if (k <= 0) return;
  mSendBuffer.Peek({mSendArgs.data(), static_cast<std::size_t>(k)});
  std::lock_guard ll(mLinkLock);
  if (!mLink) return;
  LinkPtr l = mLink;
  l->socket.async_write_some(asio::buffer(mSendArgs.data(), static_cast<std::size_t>(k)),
                             [self = weak_from_this(), l](const std::error_code& ec, std::size_t n) {
                               if (auto s = self.lock()) s->OnSendCompleted(l, ec, n);
                             });
}

void TCPSession::OnSendCompleted(const LinkPtr& l, const std::error_code& ec, std::size_t bytes) {
  if (ec || bytes == 0) {
    // Bytes left unsent would block every later send; end the link instead.
    if (OnDisconnect(l))
      plat::Console::Warning("send failed, disconnected: " + (ec ? ec.message() : std::string("0 bytes sent")));
    return;
  }
  std::lock_guard sl(mSendingBufferLock);
  if (!IsCurrent(l)) return;
  mSendBuffer.Remove(static_cast<int>(bytes));
  if (mSendBuffer.GetStoredSize() > 0) SendFlushLocked();
}

// ---- disconnection ----

void TCPSession::Disconnect() {
  mSessionState.store(DISCONNECTED, std::memory_order_release);
  LinkPtr l;
  {
    std::lock_guard ll(mLinkLock);
    l = mLink;
  }
  if (l) OnDisconnect(l);
}

bool TCPSession::OnDisconnect(const LinkPtr& l) {
  std::shared_ptr<IClientSession> cs;
  std::lock_guard rl(mReceiveLock);
  {
    std::lock_guard sl(mSendingBufferLock);
    {
      std::lock_guard ll(mLinkLock);
      if (!l || mLink != l) return false;
      CloseSocket(l->socket);
      mLink.reset();
    }
    mSessionState.store(DISCONNECTED, std::memory_order_release);
    Reset();
  }
  // Queued under the receive lock, so a following connection's CONNECT cannot overtake it.
  cs = mClientSession.lock();
  if (cs) cs->OnDisconnected();
  return true;
}

// Both ring locks held.
void TCPSession::Reset() {
  plat::Console::Info("网络数据重置");
  mReceiveStored = 0;
  mSendBuffer.Clear();
}

std::string TCPSession::ToHexString(std::span<const std::uint8_t> bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  s.reserve(bytes.size() * 3);
  for (std::uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
    s += ' ';
  }
  return s;
}

}  // namespace Tavorine
