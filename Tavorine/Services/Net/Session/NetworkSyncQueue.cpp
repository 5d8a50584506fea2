#include "Tavorine/Services/Net/Session/NetworkSyncQueue.h"

#include <string>

#include "Platform/Base/Console.h"

namespace Tavorine {

NetworkSyncQueue::NetworkSyncQueue() { in_.reserve(std::size_t{1} << kInitialReceivePower); }

void NetworkSyncQueue::Append(Packet& packet) {
  const std::size_t pending = pushed_.load(std::memory_order_relaxed) - taken_.load(std::memory_order_acquire);
  if (pending >= (std::size_t{1} << reciveCapacityPower_) - 1) ++reciveCapacityPower_;
  if (inCount_ == in_.size()) in_.emplace_back();
  in_[inCount_++].swap(packet);
  pushed_.store(pushed_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void NetworkSyncQueue::PushReceivePacket(Packet packet) {
  plat::MutexLock lk(locker);
  Append(packet);
}

void NetworkSyncQueue::PushReceivePackets(std::span<Packet> packets) {
  plat::MutexLock lk(locker);
  for (Packet& p : packets) Append(p);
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
