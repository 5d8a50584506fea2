#pragma once
// Ring of 2^n slots handing elements from any number of producer threads to one consumer
// thread. Element k (counted from 0) lives in slot k & (2^n - 1); the head counts elements
// taken, the tail counts slots handed to producers; both only grow.
//
// A producer reserves its slot with a compare-and-swap of the tail that succeeds only while
// fewer than 2^n elements are held, so concurrent producers can never overwrite an element that
// was not consumed: a push into a full ring fails, leaves its argument untouched and returns
// false. A producer that has reserved but not yet stored makes Pop report empty until the store
// is done; later elements wait behind it, in order.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "Tavorine/Core/Errors.h"

namespace Tavorine {

template <class T>
class LockFreeQueue {
  static_assert(std::is_nothrow_move_constructible_v<T>, "elements must move without throwing");

 public:
  // 2^capacityPower slots; capacityPower in [0, 30].
  explicit LockFreeQueue(int capacityPower)
      : queueMaxSize_(CheckedPower(capacityPower)),
        queueSizeMask_(queueMaxSize_ - 1),
        elements_(std::make_unique<Slot[]>(static_cast<std::size_t>(queueMaxSize_))) {}

  ~LockFreeQueue() {
    for (std::int64_t i = 0; i < queueMaxSize_; ++i) {
      Slot& s = elements_[static_cast<std::size_t>(i)];
      if (s.full.load(std::memory_order_acquire)) std::destroy_at(&s.value);
    }
  }

  LockFreeQueue(const LockFreeQueue&) = delete;
  LockFreeQueue& operator=(const LockFreeQueue&) = delete;

  static std::int64_t PowerOfTwo(int e) { return std::int64_t{1} << e; }

  // Any thread. False when all slots hold elements; `e` is then not moved from.
  [[nodiscard]] bool Push(T&& e) { return Emplace(std::move(e)); }
  [[nodiscard]] bool Push(const T& e) { return Emplace(e); }

  // The consumer thread only. Empty when no element is ready at the head.
  std::optional<T> Pop() {
    const std::int64_t h = headPos_.load(std::memory_order_relaxed);
    Slot& s = SlotOf(h);
    if (!s.full.load(std::memory_order_acquire)) return std::nullopt;
    std::optional<T> out(std::move(s.value));
    std::destroy_at(&s.value);
    s.full.store(false, std::memory_order_relaxed);
    // Release: a producer that reads this head may reuse the slot only after it was emptied.
    headPos_.store(h + 1, std::memory_order_release);
    return out;
  }

  // Snapshots; stale by the time the caller acts. Reserved slots count as held.
  std::int64_t getSize() const {
    const std::int64_t h = headPos_.load(std::memory_order_acquire);
    return tailPos_.load(std::memory_order_acquire) - h;
  }
  // Full from 2^n - 1 held elements, which leaves producers that tested it one slot of room.
  bool isFull() const { return getSize() >= queueSizeMask_; }
  std::int64_t Capacity() const { return queueMaxSize_; }

 private:
  struct Slot {
    Slot() {}
    ~Slot() {}
    std::atomic<bool> full{false};
    union {
      T value;
    };
  };

  static std::int64_t CheckedPower(int e) {
    if (e < 0 || e > 30) throw ArgumentError("LockFreeQueue: capacity power must be in [0, 30]");
    return PowerOfTwo(e);
  }

  Slot& SlotOf(std::int64_t k) { return elements_[static_cast<std::size_t>(k & queueSizeMask_)]; }

  template <class U>
  bool Emplace(U&& e) {
    std::int64_t t = tailPos_.load(std::memory_order_relaxed);
    // The head is read again only when the ring looks full: it is the consumer's line, and
    // every read of it by a producer costs the consumer a cache miss.
    std::int64_t h = headPos_.load(std::memory_order_acquire);
    for (;;) {
      if (t - h >= queueMaxSize_) {
        h = headPos_.load(std::memory_order_acquire);
        if (t - h >= queueMaxSize_) return false;
      }
      if (tailPos_.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
        break;
    }
    Slot& s = SlotOf(t);
    std::construct_at(&s.value, std::forward<U>(e));
    s.full.store(true, std::memory_order_release);
    return true;
  }

  // The consumer's and the producers' counters on separate cache lines.
  alignas(64) std::atomic<std::int64_t> headPos_{0};
  alignas(64) std::atomic<std::int64_t> tailPos_{0};
  alignas(64) const std::int64_t queueMaxSize_;
  const std::int64_t queueSizeMask_;
  std::unique_ptr<Slot[]> elements_;
};

}  // namespace Tavorine
