#pragma once
// The hand-over of one connection: packets and state events queued by socket threads, taken by
// the main thread's per-frame pass.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "Tavorine/Services/Net/Session/Packet.h"
#include "Tavorine/Services/Net/Session/StateEventRing.h"
#include "Tavorine/Services/Net/Session/TCPCommon.h"

namespace Tavorine {

class NetworkSyncQueue {
 public:
  static constexpr int kInitialReceivePower = 8;  // 256 slots, doubled whenever full
  static constexpr int kStatePower = 2;           // 4 slots

  NetworkSyncQueue();

  void PushReceivePacket(Packet packet);
  std::optional<Packet> PopReceivePacket();
  bool HasReceivePacket() const { return pending_.load(std::memory_order_acquire) > 0; }

  // False (and logged) when four events are already waiting.
  bool PushNetworkStateEvent(NETWORK_STATE stateEvent);
  std::optional<NETWORK_STATE> PopNetworkStateEvent() { return mStateEventQueue.Pop(); }
  bool HasNetworkStateEvent() const { return mStateEventQueue.Size() > 0; }

  int ReceiveCapacityPower() const;
  std::size_t ReceivePending() const { return pending_.load(std::memory_order_acquire); }

 private:
  mutable std::mutex locker;
  std::vector<Packet> mReceivePacketQueue;  // 2^m_ReciveCapacityPower slots, holds one less
  std::size_t head_ = 0;                    // packets taken
  std::size_t tail_ = 0;                    // packets pushed
  int m_ReciveCapacityPower = kInitialReceivePower;
  std::atomic<std::size_t> pending_{0};
  StateEventRing<kStatePower> mStateEventQueue;
};

}  // namespace Tavorine
