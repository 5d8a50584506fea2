/*
 * Checks a bounded first-in, first-out queue built from an exponent, where n gives 2^n slots. Push
 * reports refusal by returning false and Pop reports emptiness with an empty optional, so callers
 * decide whether to retry. Most tests use one thread to pin exact sizes, order and element
 * lifetime. The last one lets several producer threads retry refused pushes against a single
 * consumer.
 */
#include "Tavorine/Core/Containers/LockFreeQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Tavorine {
namespace {

TEST(LockFreeQueue, FullAtOneBelowCapacityYetTheLastSlotStillHolds) {
  LockFreeQueue<int> q(2);
  EXPECT_FALSE(q.Pop().has_value());  // a fresh queue is empty and stays at 0/0
  EXPECT_EQ(q.getSize(), 0);
  // Exponent 2 gives 4 slots. After 3 pushes isFull() is already true, yet the fourth Push
  // succeeds, so the result of Push tells whether there was room, not isFull().
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(q.Push(i));
  EXPECT_TRUE(q.isFull());
  ASSERT_TRUE(q.Push(4));
  EXPECT_EQ(q.getSize(), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(q.Pop(), i);
  EXPECT_FALSE(q.Pop().has_value());
}

TEST(LockFreeQueue, PushIntoFullRingFailsAndKeepsBothSides) {
  LockFreeQueue<std::unique_ptr<int>> q(1);
  ASSERT_TRUE(q.Push(std::make_unique<int>(1)));
  ASSERT_TRUE(q.Push(std::make_unique<int>(2)));
  auto extra = std::make_unique<int>(3);
  EXPECT_FALSE(q.Push(std::move(extra)));
  ASSERT_TRUE(extra);  // not moved from: the caller can still hand it elsewhere
  EXPECT_EQ(*extra, 3);
  EXPECT_EQ(q.getSize(), 2);
  EXPECT_EQ(**q.Pop(), 1);
  ASSERT_TRUE(q.Push(std::move(extra)));
  EXPECT_EQ(**q.Pop(), 2);
  EXPECT_EQ(**q.Pop(), 3);
}

TEST(LockFreeQueue, CountersKeepGrowingAndSlotsAreReusedInRingOrder) {
  LockFreeQueue<long> q(0);  // one slot
  for (long i = 0; i < 1000; ++i) {
    ASSERT_TRUE(q.Push(i));
    // With one slot taken the ring is full, so -1 must be refused; had it been stored, the next
    // round would not get i back.
    EXPECT_FALSE(q.Push(-1));
    EXPECT_EQ(q.Pop(), i);
  }
  LockFreeQueue<long> r(3);
  for (long round = 0; round < 5; ++round) {
    // Exponent 3 gives 8 slots, so 5 rounds push 40 values and use each slot five times.
    for (long i = 0; i < 8; ++i) ASSERT_TRUE(r.Push(round * 8 + i));
    for (long i = 0; i < 8; ++i) EXPECT_EQ(r.Pop(), round * 8 + i);
  }
}

TEST(LockFreeQueue, LeftoverElementsAreDestroyedWithTheQueue) {
  auto token = std::make_shared<int>(0);
  {
    LockFreeQueue<std::shared_ptr<int>> q(4);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(q.Push(token));
    q.Pop();
    // The test's own pointer plus five pushed copies make 6 owners. The popped temporary dies at
    // the end of its statement, leaving 5, provided that Pop also empties the slot.
    EXPECT_EQ(token.use_count(), 5);
  }
  EXPECT_EQ(token.use_count(), 1);
}

TEST(LockFreeQueue, CapacityPowerOutOfRange) {
  EXPECT_THROW(LockFreeQueue<int>(-1), std::invalid_argument);
  EXPECT_THROW(LockFreeQueue<int>(31), std::invalid_argument);
  EXPECT_EQ(LockFreeQueue<int>::PowerOfTwo(0), 1);
  EXPECT_EQ(LockFreeQueue<int>::PowerOfTwo(8), 256);
}

// Four producers on a small ring, so pushes often meet a full queue: every element arrives
// exactly once and each producer's elements keep their order.
TEST(LockFreeQueue, ManyProducersOneConsumerLoseNothing) {
  constexpr int kProducers = 4;
  constexpr std::uint32_t kEach = 100000;
  LockFreeQueue<std::uint64_t> q(4);
  std::atomic<std::uint64_t> refused{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&, p] {
      for (std::uint32_t i = 0; i < kEach; ++i) {
        // Producer number in the high 32 bits, sequence number in the low 32: p = 2, i = 5 becomes
        // 0x200000005.
        std::uint64_t v = (std::uint64_t(p) << 32) | i;
        while (!q.Push(v)) {
          refused.fetch_add(1, std::memory_order_relaxed);
          std::this_thread::yield();
        }
      }
    });
  // Let the ring fill and refuse a push before consuming, so the full case is always exercised.
  while (refused.load() == 0) std::this_thread::yield();
  std::vector<std::uint32_t> next(kProducers, 0);
  std::uint64_t got = 0, bad = 0;
  while (got < std::uint64_t(kProducers) * kEach) {
    auto v = q.Pop();
    if (!v) {
      std::this_thread::yield();
      continue;
    }
    auto p = static_cast<std::size_t>(*v >> 32);
    auto i = static_cast<std::uint32_t>(*v);
    // A lost, repeated or reordered element breaks the expected sequence for its producer. The
    // bounds test comes first because p indexes next.
    if (p >= next.size() || i != next[p]) ++bad;
    else ++next[p];
    ++got;
  }
  for (auto& t : producers) t.join();
  EXPECT_EQ(bad, 0u);
  for (auto n : next) EXPECT_EQ(n, kEach);
  EXPECT_FALSE(q.Pop().has_value());
  EXPECT_EQ(q.getSize(), 0);
}

}  // namespace
}  // namespace Tavorine
