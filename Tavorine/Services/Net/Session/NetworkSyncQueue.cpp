#include "Tavorine/Services/Net/Session/NetworkSyncQueue.h"

#include <string>

#include "Platform/Base/Console.h"

namespace Tavorine {

NetworkSyncQueue::NetworkSyncQueue() : mReceivePacketQueue(std::size_t{1} << kInitialReceivePower) {}

void NetworkSyncQueue::PushReceivePacket(Packet packet) {
  std::lock_guard lk(locker);
  std::size_t slots = mReceivePacketQueue.size();
  if (tail_ - head_ >= slots - 1) {
    // Full: move the pending packets, in order, into a ring twice the size.
    std::vector<Packet> grown(slots * 2);
    std::size_t n = 0;
    for (std::size_t k = head_; k != tail_; ++k) grown[n++] = std::move(mReceivePacketQueue[k & (slots - 1)]);
    mReceivePacketQueue.swap(grown);
    ++m_ReciveCapacityPower;
    head_ = 0;
    tail_ = n;
    slots *= 2;
  }
  mReceivePacketQueue[tail_++ & (slots - 1)] = std::move(packet);
  pending_.store(tail_ - head_, std::memory_order_release);
}

std::optional<Packet> NetworkSyncQueue::PopReceivePacket() {
  std::lock_guard lk(locker);
  if (head_ == tail_) return std::nullopt;
  const std::size_t mask = mReceivePacketQueue.size() - 1;
  Packet p = std::move(mReceivePacketQueue[head_++ & mask]);
  pending_.store(tail_ - head_, std::memory_order_release);
  return p;
}

bool NetworkSyncQueue::PushNetworkStateEvent(NETWORK_STATE e) {
  if (mStateEventQueue.Push(e)) return true;
  plat::Console::Warning(std::string("network state queue full, event dropped: ") + TCPCommon::StateName(e));
  return false;
}

int NetworkSyncQueue::ReceiveCapacityPower() const {
  std::lock_guard lk(locker);
  return m_ReciveCapacityPower;
}

}  // namespace Tavorine
