#include "Tavorine/Services/Net/Session/NetworkSyncQueue.h"

#include <string>

#include "Platform/Base/Console.h"

namespace Tavorine {

NetworkSyncQueue::NetworkSyncQueue() { in_.reserve(std::size_t{1} << kInitialReceivePower); }

// The growth rule for `adding` packets pushed one after another: each push that finds the ring
// full (2^power - 1 pending) doubles it. The pending count is read once for the whole batch.
void NetworkSyncQueue::Grow(std::size_t adding) {
  const std::size_t pending = pushed_.load(std::memory_order_relaxed) - taken_.load(std::memory_order_acquire);
  for (std::size_t i = 0; i < adding;) {
    const std::size_t full = (std::size_t{1} << reciveCapacityPower_) - 1;
    if (pending + i >= full) {
      ++reciveCapacityPower_;  // push i finds it full
      ++i;
    } else {
      i = full - pending;  // the first push that will
    }
  }
}

void NetworkSyncQueue::Append(Packet& packet) {
  if (inCount_ == in_.size()) in_.emplace_back();
  in_[inCount_++].swap(packet);
}

void NetworkSyncQueue::PushReceivePacket(Packet packet) {
  plat::MutexLock lk(locker);
  Grow(1);
  Append(packet);
  pushed_.store(pushed_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void NetworkSyncQueue::PushReceivePackets(std::span<Packet> packets) {
  if (packets.empty()) return;
  plat::MutexLock lk(locker);
  Grow(packets.size());
  for (Packet& p : packets) Append(p);
  pushed_.store(pushed_.load(std::memory_order_relaxed) + packets.size(), std::memory_order_release);
}

void NetworkSyncQueue::PushReceiveBatch(std::vector<Packet>& packets, std::size_t count) {
  if (count == 0) return;
  plat::MutexLock lk(locker);
  Grow(count);
  if (inHead_ == inCount_) {
    // Every slot of this side is free: trade the vectors.
    in_.swap(packets);
    inHead_ = 0;
    inCount_ = count;
  } else {
    for (std::size_t i = 0; i < count; ++i) Append(packets[i]);
  }
  pushed_.store(pushed_.load(std::memory_order_relaxed) + count, std::memory_order_release);
}

bool NetworkSyncQueue::Refill() {
  if (ReceivePending() == 0) return false;  // nothing pushed: no lock taken
  plat::MutexLock lk(locker);
  if (inHead_ == inCount_) return false;
  in_.swap(out_);
  outPos_ = inHead_;
  outCount_ = inCount_;
  inHead_ = inCount_ = 0;
  return true;
}

std::optional<Packet> NetworkSyncQueue::TakeFromProducerSide() {
  plat::MutexLock lk(locker);
  if (inHead_ == inCount_) return std::nullopt;
  Packet p = std::move(in_[inHead_++]);
  MarkTaken();
  return p;
}

std::optional<Packet> NetworkSyncQueue::PopReceivePacket() {
  if (outPos_ == outCount_) {
    if (taking_) return TakeFromProducerSide();
    if (!Refill()) return std::nullopt;
  }
  Packet p = std::move(out_[outPos_++]);
  MarkTaken();
  return p;
}

bool NetworkSyncQueue::PushNetworkStateEvent(NETWORK_STATE e) {
  if (stateEventQueue_.Push(e)) return true;
  plat::Console::Warning(std::string("network state queue full, event dropped: ") + TCPCommon::StateName(e));
  return false;
}

int NetworkSyncQueue::ReceiveCapacityPower() const {
  plat::MutexLock lk(locker);
  return reciveCapacityPower_;
}

}  // namespace Tavorine
