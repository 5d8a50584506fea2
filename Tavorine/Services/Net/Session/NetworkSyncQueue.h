#pragma once
// The hand-over of one connection: packets and state events queued by socket threads, taken by
// the main thread's per-frame pass.
//
// Packets: the socket thread appends to its side under the lock, one hand-over per read; the
// main thread takes from its own side without locking and, when that is used up, swaps the two
// sides whole under the lock. Packet slots are recycled both ways, so in steady state nothing is
// allocated: a slot taken in place keeps its storage for a later packet.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "Platform/Base/ThreadSafety.h"
#include "Tavorine/Core/Containers/LockFreeQueue.h"
#include "Tavorine/Core/Types/Packet.h"
#include "Tavorine/Services/Net/Session/TCPCommon.h"

namespace Tavorine {

class NetworkSyncQueue {
 public:
  static constexpr int kInitialReceivePower = 8;  // 256 slots, doubled whenever full
  static constexpr int kStatePower = 2;           // 4 slots

  NetworkSyncQueue();

  // Socket thread.
  void PushReceivePacket(Packet packet);
  // One read's packets at once, in order. Each is swapped with a free slot, so the caller's
  // vectors come back holding storage to reuse (their contents are unspecified).
  void PushReceivePackets(std::span<Packet> packets);
  // The first `count` packets of `packets`, in order. When nothing waits on the socket side the
  // vector is taken whole and `packets` comes back holding that side's free slots (their contents
  // unspecified), so a read's hand-over costs the same however many packets it cut.
  void PushReceiveBatch(std::vector<Packet>& packets, std::size_t count);

  // Main thread.
  std::optional<Packet> PopReceivePacket();
  // Calls fn(const Packet&) with the oldest packet, which stays in its slot (no copy); false
  // when there is none. fn may take further packets (nested passes).
  template <class Fn>
  bool TakeReceivePacket(Fn&& fn);
  bool HasReceivePacket() const { return ReceivePending() > 0; }

  // False (and logged) when four events are already waiting.
  bool PushNetworkStateEvent(NETWORK_STATE stateEvent);
  std::optional<NETWORK_STATE> PopNetworkStateEvent() { return stateEventQueue_.Pop(); }
  bool HasNetworkStateEvent() const { return stateEventQueue_.getSize() > 0; }

  // The ring the queue's growth rule describes: 2^power slots holding one less, doubled when a
  // push finds it full; it never shrinks.
  int ReceiveCapacityPower() const;
  std::size_t ReceivePending() const {
    return pushed_.load(std::memory_order_acquire) - taken_.load(std::memory_order_acquire);
  }

 private:
  void Append(Packet& packet) PLAT_REQUIRES(locker);
  void Grow(std::size_t adding) PLAT_REQUIRES(locker);
  bool Refill();
  std::optional<Packet> TakeFromProducerSide();
  void MarkTaken() { taken_.store(taken_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

  mutable plat::Mutex locker;
  // The socket thread's side, under locker: slots [inHead_, inCount_) hold packets.
  std::vector<Packet> in_ PLAT_GUARDED_BY(locker);
  std::size_t inHead_ PLAT_GUARDED_BY(locker) = 0;
  std::size_t inCount_ PLAT_GUARDED_BY(locker) = 0;
  int reciveCapacityPower_ PLAT_GUARDED_BY(locker) = kInitialReceivePower;
  std::atomic<std::size_t> pushed_{0};  // written under locker

  // The main thread's side: slots [outPos_, outCount_) hold packets.
  std::vector<Packet> out_;
  std::size_t outPos_ = 0;
  std::size_t outCount_ = 0;
  bool taking_ = false;  // inside TakeReceivePacket's fn: out_ must stay where it is
  std::atomic<std::size_t> taken_{0};

  // Any thread pushes (the socket threads and the main thread), the main thread pops.
  LockFreeQueue<NETWORK_STATE> stateEventQueue_{kStatePower};
};

template <class Fn>
bool NetworkSyncQueue::TakeReceivePacket(Fn&& fn) {
  if (outPos_ == outCount_) {
    if (taking_) {
      // A nested pass: the outer packet's slot must not be handed back to the socket thread.
      std::optional<Packet> p = TakeFromProducerSide();
      if (!p) return false;
      fn(std::as_const(*p));
      return true;
    }
    if (!Refill()) return false;
  }
  const Packet& p = out_[outPos_++];
  MarkTaken();
  struct Restore {
    bool& flag;
    bool was;
    ~Restore() { flag = was; }
  } restore{taking_, taking_};
  taking_ = true;
  fn(p);
  return true;
}

}  // namespace Tavorine
