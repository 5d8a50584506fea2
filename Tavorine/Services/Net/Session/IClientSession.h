#pragma once
// The bridge between one socket session and the queues its connection's manager drains.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Tavorine/Core/Types/Packet.h"

namespace Tavorine {

class TCPSession;

class IClientSession {
 public:
  virtual ~IClientSession() = default;
  virtual const std::shared_ptr<TCPSession>& TcpSession() const = 0;
  // The three notifications come from socket threads (OnConnected from the connecting thread)
  // and only queue.
  virtual void OnRead(Packet packet) = 0;
  // The packets of one read, in order, in one hand-over. The vectors may come back holding other
  // storage (for the caller to reuse); their contents are unspecified afterwards.
  virtual void OnReadBatch(std::span<Packet> packets) {
    for (Packet& p : packets) OnRead(std::move(p));
  }
  // The same for the first `count` packets of a vector the caller keeps for its next read: the
  // receiver may take the vector whole and leave another in its place. The vector's size and
  // contents are unspecified afterwards; only that it holds storage to reuse.
  virtual void OnReadStaged(std::vector<Packet>& packets, std::size_t count) {
    OnReadBatch({packets.data(), count});
  }
  virtual void OnConnected() = 0;
  virtual void OnDisconnected() = 0;
  virtual void Send(std::span<const std::uint8_t> packet) = 0;
  virtual void Disconnect() = 0;
  virtual void Update() = 0;
};

}  // namespace Tavorine
