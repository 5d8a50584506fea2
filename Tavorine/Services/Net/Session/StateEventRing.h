#pragma once
// Lock-free ring of connection-state events: any thread pushes, one thread pops.
// A push into a full ring is refused rather than overwriting an event not yet taken.
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "Tavorine/Services/Net/Session/TCPCommon.h"

namespace Tavorine {

template <int Power>
class StateEventRing {
 public:
  static constexpr std::int64_t kSlots = std::int64_t{1} << Power;

  StateEventRing() {
    for (auto& s : slots_) s.store(kEmpty, std::memory_order_relaxed);
  }

  bool Push(NETWORK_STATE v) {
    std::int64_t t = tail_.load(std::memory_order_acquire);
    do {
      if (t - head_.load(std::memory_order_acquire) >= kSlots) return false;
    } while (!tail_.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel, std::memory_order_acquire));
    slots_[static_cast<std::size_t>(t & (kSlots - 1))].store(static_cast<int>(v), std::memory_order_release);
    return true;
  }

  // None when empty, or when the oldest slot is reserved but not yet written (taken next time).
  std::optional<NETWORK_STATE> Pop() {
    const std::int64_t h = head_.load(std::memory_order_relaxed);
    const int v = slots_[static_cast<std::size_t>(h & (kSlots - 1))].exchange(kEmpty, std::memory_order_acq_rel);
    if (v == kEmpty) return std::nullopt;
    head_.store(h + 1, std::memory_order_release);
    return static_cast<NETWORK_STATE>(v);
  }

  std::int64_t Size() const { return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire); }

 private:
  static constexpr int kEmpty = -1;
  std::array<std::atomic<int>, kSlots> slots_;
  std::atomic<std::int64_t> head_{0};  // events taken
  std::atomic<std::int64_t> tail_{0};  // slots handed to producers
};

}  // namespace Tavorine
