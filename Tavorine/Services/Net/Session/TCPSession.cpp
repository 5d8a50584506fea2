#include "Tavorine/Services/Net/Session/TCPSession.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "Platform/Base/Console.h"
#include "Tavorine/Services/Net/Session/BytesProtocolResolver.h"
#include "Tavorine/Services/Net/Session/TCPCommon.h"
#include "Platform/Base/Hex.h"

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

const char* StateName(TCPSession::SESSION_STATE s) {
  switch (s) {
    case TCPSession::NONE: return "NONE";
    case TCPSession::CONNECTED: return "CONNECTED";
    case TCPSession::DISCONNECTED: return "DISCONNECTED";
  }
  return "?";
}

// Most frames are small and a slot usually has their size already: copy without the library
// call for up to 64 bytes, in overlapping 16- and 8-byte moves.
inline void CopyInto(Packet& slot, std::span<const std::uint8_t> from) {
  const std::size_t n = from.size();
  if (slot.size() != n) slot.resize(n);
  std::uint8_t* d = slot.data();
  const std::uint8_t* s = from.data();
  if (n > 64) {
    std::memcpy(d, s, n);
  } else if (n >= 16) {
    for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(d + i, s + i, 16);
    std::memcpy(d + n - 16, s + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(d, s, 8);
    std::memcpy(d + n - 8, s + n - 8, 8);
  } else {
    for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
  }
}

// Cuts the whole frames at the front of seg into staged[count...] (slots keep their storage;
// a splitter's own packet in `scratch` is moved, not copied) and returns the bytes they used.
template <class CutFn>
std::size_t CutFrames(std::span<const std::uint8_t> seg, CutFn&& cut, std::vector<Packet>& staged, std::size_t& count,
                      Packet& scratch) {
  std::size_t p = 0;
  while (p < seg.size()) {
    const std::size_t r = seg.size() - p;
    int size = 0;
    const std::optional<std::span<const std::uint8_t>> payload = cut(seg.subspan(p), size);
    if (!payload) break;
    if (size < 1 || static_cast<std::size_t>(size) > r) {
      plat::Console::Warning("frame splitter reported " + std::to_string(size) + " bytes for a segment of " +
                             std::to_string(r) + "; packet ignored");
      break;
    }
    if (count == staged.size()) staged.emplace_back();
    Packet& slot = staged[count++];
    if (payload->data() == scratch.data() && payload->size() == scratch.size())
      slot.swap(scratch);
    else
      CopyInto(slot, *payload);
    p += static_cast<std::size_t>(size);
  }
  return p;
}

const std::size_t kReceiveRingBytes = static_cast<std::size_t>(CircularBuffer::PowerOfTwo(TCPCommon::RECV_BUFFERQUEUE_POWER));
}

TCPSession::TCPSession() : sendBuffer_(TCPCommon::SEND_BUFFERQUEUE_POWER) {}

TCPSession::~TCPSession() {
  plat::MutexLock ll(linkLock_);
  if (link_) CloseSocket(link_->socket);
}

void TCPSession::SetClientSession(std::weak_ptr<IClientSession> client_session) {
  plat::MutexLock rl(receiveLock_);
  clientSession_ = std::move(client_session);
}

void TCPSession::SetProtocolResolver(std::shared_ptr<IProtocolResolver> protocolResolver) {
  plat::MutexLock rl(receiveLock_);
  protocolResolver_ = std::move(protocolResolver);
}

bool TCPSession::IsCurrent(const LinkPtr& l) {
  plat::MutexLock ll(linkLock_);
  return l && link_ == l;
}

// ---- connection start ----

void TCPSession::OnConnectCompleted(asio::ip::tcp::socket socket) {
  plat::MutexLock rl(receiveLock_);
  plat::MutexLock sl(sendingBufferLock_);
  plat::MutexLock ll(linkLock_);
  if (readQueueBuffer_.empty()) {
    readQueueBuffer_.resize(kReceiveRingBytes);
    sendArgs_.resize(TCPCommon::SEND_BUFFER_SIZE);
  }
  if (link_) CloseSocket(link_->socket);
  link_ = std::make_shared<Link>(std::move(socket));
  receiveStored_ = 0;
  sendBuffer_.Clear();
}

void TCPSession::OnConnect() {
  sessionState_.store(CONNECTED, std::memory_order_release);
  std::shared_ptr<IClientSession> cs;
  {
    plat::MutexLock rl(receiveLock_);
    cs = clientSession_.lock();
  }
  if (cs) cs->OnConnected();
  plat::MutexLock ll(linkLock_);
  if (link_) {
    std::error_code ignored;
    link_->socket.non_blocking(true, ignored);
  }
}

// ---- receiving ----

void TCPSession::ReceiveRequest() {
  LinkPtr l;
  {
    plat::MutexLock ll(linkLock_);
    l = link_;
  }
  if (l) ReceiveOn(l);
}

void TCPSession::ReceiveOn(const LinkPtr& l) {
  if (sessionState() != CONNECTED) return;
  std::size_t at, room;
  {
    // Never read more than the ring can take: a pending incomplete frame plus a full read must
    // not overflow a ring that the frame format itself fits in.
    plat::MutexLock rl(receiveLock_);
    at = receiveStored_;
    room = std::min(static_cast<std::size_t>(TCPCommon::RECV_BUFFER_SIZE), kReceiveRingBytes - 1 - at);
  }
  if (room == 0) return;  // a full ring has already ended the link
  plat::MutexLock ll(linkLock_);
  if (link_ != l) return;
  l->socket.async_read_some(asio::buffer(readQueueBuffer_.data() + at, room),
                            [self = weak_from_this(), l](const std::error_code& ec, std::size_t n) {
                              if (auto s = self.lock()) s->OnReceiveCompleted(l, ec, n);
                            });
}

void TCPSession::OnReceiveCompleted(const LinkPtr& l, const std::error_code& ec, std::size_t bytes) {
  Pass pass = Pass::Next;
  {
    plat::MutexLock rl(receiveLock_);
    if (!IsCurrent(l)) return;  // a completion of a socket this session no longer uses
    if (ec || bytes == 0) {
      const std::size_t pending = receiveStored_;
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
        plat::Console::Warning("receive ring overflow: " + std::to_string(receiveStored_) +
                               " bytes buffered without a whole frame, disconnecting");
    }
  }
  if (pass == Pass::Next)
    ReceiveOn(l);
  else
    OnDisconnect(l);
}

// Runs with receiveLock_ held, on the thread that completed the receive.
TCPSession::Pass TCPSession::OnProcessReceive(std::size_t bytes) {
  receiveStored_ += bytes;  // the read landed right after the stored bytes
  const std::shared_ptr<IClientSession> cs = clientSession_.lock();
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
  std::uint8_t* const base = readQueueBuffer_.data();
  const std::span<const std::uint8_t> seg(base, receiveStored_);
  std::size_t used = 0;
  if (cs && protocolResolver_) {
    IProtocolResolver* const r = protocolResolver_.get();
    if (typeid(*r) == typeid(BytesProtocolResolver)) {
      used = CutFrames(
          seg, [](std::span<const std::uint8_t> s, int& size) { return BytesProtocolResolver::Cut(s, size); }, staged_,
          stagedCount_, splitScratch_);
    } else {
      // The splitter runs inside CutFrames, under this function's lock; a pointer, since the thread-safety
      // analysis cannot see that a lambda runs only there.
      Packet* const scratch = &splitScratch_;
      used = CutFrames(
          seg, [r, scratch](std::span<const std::uint8_t> s, int& size) { return r->PacketProtocolView(s, size, *scratch); },
          staged_, stagedCount_, splitScratch_);
    }
  }
  const std::size_t rest = receiveStored_ - used;
  if (used > 0 && rest > 0) std::memmove(base, base + used, rest);
  receiveStored_ = rest;
  return receiveStored_ == kReceiveRingBytes - 1 ? Pass::Overflow : Pass::Next;
}

void TCPSession::FlushStaged(const std::shared_ptr<IClientSession>& cs) {
  if (stagedCount_ == 0) return;
  const std::size_t n = stagedCount_;
  stagedCount_ = 0;  // the vector may come back holding other slots
  if (cs) cs->OnReadStaged(staged_, n);
}

// ---- sending ----

bool TCPSession::SendRequest(std::span<const std::uint8_t> packet) {
  if (packet.empty()) return false;
  if (sessionState() != CONNECTED) {
    // Before the connection is up, or after the link ended and before its owner took the
    // disconnection: the bytes would go nowhere, so say so rather than lose them unseen.
    plat::Console::Warning("send on a session that is not connected (" + std::string(StateName(sessionState())) +
                           "): packet of " + std::to_string(packet.size()) + " bytes dropped");
    return false;
  }
  plat::MutexLock sl(sendingBufferLock_);
  const bool idle = sendBuffer_.GetStoredSize() == 0;  // else a send is in flight and flushes on
  if (!sendBuffer_.Write(packet)) {
    plat::Console::Warning("send ring full (" + std::to_string(sendBuffer_.GetStoredSize()) + " bytes waiting): packet of " +
                           std::to_string(packet.size()) + " bytes dropped");
    return false;
  }
  if (idle) SendFlushLocked();
  return true;
}

void TCPSession::SendFlushLocked() {
  if (sessionState() != CONNECTED) return;
  const int k = std::min(sendBuffer_.GetStoredSize(), TCPCommon::SEND_BUFFER_SIZE);
  if (k <= 0) return;
  sendBuffer_.Peek({sendArgs_.data(), static_cast<std::size_t>(k)});
  plat::MutexLock ll(linkLock_);
  if (!link_) return;
  LinkPtr l = link_;
  l->socket.async_write_some(asio::buffer(sendArgs_.data(), static_cast<std::size_t>(k)),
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
  plat::MutexLock sl(sendingBufferLock_);
  if (!IsCurrent(l)) return;
  sendBuffer_.Remove(static_cast<int>(bytes));
  if (sendBuffer_.GetStoredSize() > 0) SendFlushLocked();
}

// ---- disconnection ----

void TCPSession::Disconnect() {
  sessionState_.store(DISCONNECTED, std::memory_order_release);
  LinkPtr l;
  {
    plat::MutexLock ll(linkLock_);
    l = link_;
  }
  if (l) OnDisconnect(l);
}

bool TCPSession::OnDisconnect(const LinkPtr& l) {
  std::shared_ptr<IClientSession> cs;
  plat::MutexLock rl(receiveLock_);
  {
    plat::MutexLock sl(sendingBufferLock_);
    {
      plat::MutexLock ll(linkLock_);
      if (!l || link_ != l) return false;
      CloseSocket(l->socket);
      link_.reset();
    }
    sessionState_.store(DISCONNECTED, std::memory_order_release);
    Reset();
  }
  // Queued under the receive lock, so a following connection's CONNECT cannot overtake it.
  cs = clientSession_.lock();
  if (cs) cs->OnDisconnected();
  return true;
}

// Both ring locks held.
void TCPSession::Reset() {
  plat::Console::Info("网络数据重置");
  receiveStored_ = 0;
  sendBuffer_.Clear();
}

std::string TCPSession::ToHexString(std::span<const std::uint8_t> bytes) {
  std::string s;
  s.reserve(bytes.size() * 3);
  for (std::uint8_t b : bytes) {
    plat::hex::AppendByte(s, b, plat::hex::Case::Upper);
    s += ' ';
  }
  return s;
}

}  // namespace Tavorine
