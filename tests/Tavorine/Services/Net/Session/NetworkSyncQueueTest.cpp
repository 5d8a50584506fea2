#include "Tavorine/Services/Net/Session/NetworkSyncQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "NetTestSupport.h"
#include "Support/AllocationCounter.h"

using namespace Tavorine;
using nettest::Bytes;

namespace {
Packet Numbered(std::uint32_t i) {
  return {static_cast<std::uint8_t>(i >> 24), static_cast<std::uint8_t>(i >> 16), static_cast<std::uint8_t>(i >> 8),
          static_cast<std::uint8_t>(i)};
}
std::uint32_t Number(const Packet& p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
}  // namespace

TEST(NetworkSyncQueue, ReceiveQueueDoublesWhenFullAndKeepsOrder) {
  NetworkSyncQueue q;
  EXPECT_FALSE(q.HasReceivePacket());
  EXPECT_EQ(q.PopReceivePacket(), std::nullopt);
  for (std::uint32_t i = 0; i < 255; ++i) q.PushReceivePacket(Numbered(i));
  EXPECT_EQ(q.ReceiveCapacityPower(), 8);
  q.PushReceivePacket(Numbered(255));
  EXPECT_EQ(q.ReceiveCapacityPower(), 9);
  for (std::uint32_t i = 256; i < 1200; ++i) q.PushReceivePacket(Numbered(i));
  EXPECT_EQ(q.ReceiveCapacityPower(), 11);
  EXPECT_EQ(q.ReceivePending(), 1200u);
  for (std::uint32_t i = 0; i < 1200; ++i) {
    auto p = q.PopReceivePacket();
    ASSERT_TRUE(p);
    ASSERT_EQ(Number(*p), i);
  }
  EXPECT_FALSE(q.HasReceivePacket());
  EXPECT_EQ(q.ReceiveCapacityPower(), 11);  // never shrinks
}

TEST(NetworkSyncQueue, EmptyPacketIsStillAPacket) {
  NetworkSyncQueue q;
  q.PushReceivePacket({});
  EXPECT_TRUE(q.HasReceivePacket());
  EXPECT_EQ(q.PopReceivePacket(), Packet{});
  EXPECT_FALSE(q.HasReceivePacket());
}

TEST(NetworkSyncQueue, StateQueueHoldsFourAndRefusesAFifth) {
  nettest::LogCapture log;
  NetworkSyncQueue q;
  EXPECT_FALSE(q.HasNetworkStateEvent());
  EXPECT_EQ(q.PopNetworkStateEvent(), std::nullopt);
  const NETWORK_STATE seq[] = {NETWORK_STATE::CONNECT, NETWORK_STATE::DISCONNECT, NETWORK_STATE::CONNECT,
                               NETWORK_STATE::DISCONNECT};
  for (auto s : seq) EXPECT_TRUE(q.PushNetworkStateEvent(s));
  EXPECT_FALSE(q.PushNetworkStateEvent(NETWORK_STATE::CONNECT));
  EXPECT_TRUE(log.Has("network state queue full"));
  for (auto s : seq) EXPECT_EQ(q.PopNetworkStateEvent(), s);
  EXPECT_FALSE(q.HasNetworkStateEvent());
  // The slots are reused in ring order.
  for (int round = 0; round < 10; ++round) {
    EXPECT_TRUE(q.PushNetworkStateEvent(NETWORK_STATE::DISCONNECT));
    EXPECT_TRUE(q.PushNetworkStateEvent(NETWORK_STATE::CONNECT));
    EXPECT_EQ(q.PopNetworkStateEvent(), NETWORK_STATE::DISCONNECT);
    EXPECT_EQ(q.PopNetworkStateEvent(), NETWORK_STATE::CONNECT);
  }
}

// One socket thread pushes while the main thread pops: through every growth, nothing is lost or
// reordered.
TEST(NetworkSyncQueue, ConcurrentProducerAndConsumer) {
  NetworkSyncQueue q;
  constexpr std::uint32_t kPackets = 100000;
  std::thread producer([&] {
    for (std::uint32_t i = 0; i < kPackets; ++i) q.PushReceivePacket(Numbered(i));
  });
  std::uint32_t next = 0;
  while (next < kPackets) {
    if (!q.HasReceivePacket()) continue;
    auto p = q.PopReceivePacket();
    ASSERT_TRUE(p);
    ASSERT_EQ(Number(*p), next);
    ++next;
  }
  producer.join();
  EXPECT_FALSE(q.HasReceivePacket());
}

// Batches, single pushes, pops and in-place takes mix in one order; a batch hands the caller
// back vectors with storage to reuse, and a taken slot's storage comes back to the producer.
TEST(NetworkSyncQueue, BatchesAndInPlaceTakesKeepOrderAndRecycleStorage) {
  NetworkSyncQueue q;
  std::vector<Packet> batch(3);
  std::uint32_t pushed = 0, next = 0;
  auto fill = [&] {
    for (Packet& p : batch) p = Numbered(pushed++);
  };
  auto take = [&] {
    return q.TakeReceivePacket([&](const Packet& p) { ASSERT_EQ(Number(p), next++); });
  };
  fill();
  q.PushReceivePackets(batch);
  q.PushReceivePacket(Numbered(pushed++));
  EXPECT_EQ(q.ReceivePending(), 4u);
  EXPECT_TRUE(take());
  EXPECT_EQ(Number(*q.PopReceivePacket()), next++);
  fill();
  q.PushReceivePackets(batch);  // arrives behind the two still waiting
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(take());
  EXPECT_FALSE(take());
  EXPECT_EQ(q.ReceivePending(), 0u);

  // Steady state: the packets' storage goes round between the socket side, the main thread's
  // side and the caller's batch; nothing is allocated once it has warmed up.
  auto round = [&] {
    for (Packet& p : batch) {
      const Packet n = Numbered(pushed++);
      p.assign(n.begin(), n.end());
    }
    q.PushReceivePackets(batch);
    while (take()) {
    }
  };
  for (int i = 0; i < 4; ++i) round();
  testsupport::StartCountingAllocations();
  for (int i = 0; i < 4; ++i) {
    for (Packet& p : batch) {
      std::uint8_t n[4] = {std::uint8_t(pushed >> 24), std::uint8_t(pushed >> 16), std::uint8_t(pushed >> 8),
                           std::uint8_t(pushed)};
      ++pushed;
      p.assign(n, n + 4);
    }
    q.PushReceivePackets(batch);
    while (take()) {
    }
  }
  EXPECT_EQ(testsupport::StopCountingAllocations(), 0);
  EXPECT_EQ(next, pushed);
}

// A packet callback that takes more packets (a nested pass) gets them in order, and the packet
// it is handling stays intact while the socket thread keeps pushing.
TEST(NetworkSyncQueue, NestedTakesDuringAPacketCallback) {
  NetworkSyncQueue q;
  q.PushReceivePacket(Numbered(0));
  q.PushReceivePacket(Numbered(1));
  std::vector<std::uint32_t> order;
  ASSERT_TRUE(q.TakeReceivePacket([&](const Packet& outer) {
    q.PushReceivePacket(Numbered(2));
    q.PushReceivePacket(Numbered(3));
    while (q.TakeReceivePacket([&](const Packet& inner) {
      order.push_back(Number(inner));
      q.PushReceivePacket(Numbered(100 + Number(inner)));
    })) {
      if (order.size() == 3) break;
    }
    order.push_back(Number(outer));
  }));
  EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 2, 3, 0}));
  std::vector<std::uint32_t> rest;
  while (auto p = q.PopReceivePacket()) rest.push_back(Number(*p));
  EXPECT_EQ(rest, (std::vector<std::uint32_t>{101, 102, 103}));
}

// A socket thread pushing batches while the main thread takes in place.
TEST(NetworkSyncQueue, ConcurrentBatchesAndInPlaceTakes) {
  NetworkSyncQueue q;
  constexpr std::uint32_t kPackets = 60000;
  std::thread producer([&] {
    std::vector<Packet> batch;
    for (std::uint32_t i = 0; i < kPackets;) {
      batch.resize(1 + i % 7);
      for (Packet& p : batch) p = Numbered(i++);
      q.PushReceivePackets(batch);
    }
  });
  std::uint32_t next = 0;
  bool ordered = true;
  while (next < kPackets)
    q.TakeReceivePacket([&](const Packet& p) { ordered &= Number(p) == next++; });
  producer.join();
  EXPECT_TRUE(ordered);
  EXPECT_FALSE(q.HasReceivePacket());
}

// Two producers (the main thread and a socket thread) against the one consumer: every event
// pushed is taken once, and a push into a full ring is refused, never overwriting.
TEST(NetworkStateQueue, ConcurrentProducersNeverOverwrite) {
  LockFreeQueue<NETWORK_STATE> ring(NetworkSyncQueue::kStatePower);
  constexpr int kEach = 20000;
  std::atomic<int> refused{0};
  std::vector<std::thread> producers;
  for (int t = 0; t < 2; ++t)
    producers.emplace_back([&, t] {
      const auto v = t ? NETWORK_STATE::CONNECT : NETWORK_STATE::DISCONNECT;
      for (int i = 0; i < kEach;) {
        if (ring.Push(v))
          ++i;
        else
          ++refused;
      }
    });
  int taken[2] = {0, 0};
  while (taken[0] + taken[1] < 2 * kEach) {
    ASSERT_LE(ring.getSize(), 4);
    if (auto e = ring.Pop()) ++taken[*e == NETWORK_STATE::CONNECT ? 1 : 0];
  }
  for (auto& t : producers) t.join();
  EXPECT_EQ(taken[0], kEach);
  EXPECT_EQ(taken[1], kEach);
  EXPECT_EQ(ring.Pop(), std::nullopt);
}

// Whole-vector hand-overs: taken whole when the socket side is empty, appended behind waiting
// packets otherwise; either way the order, the growth rule (as if pushed one by one) and the
// storage recycling hold.
TEST(NetworkSyncQueue, StagedBatchesTradeVectorsAndKeepTheRules) {
  NetworkSyncQueue q, oneByOne;
  std::vector<Packet> staged;
  std::uint32_t pushed = 0, next = 0;
  auto stage = [&](std::size_t n) {
    if (staged.size() < n) staged.resize(n);
    for (std::size_t i = 0; i < n; ++i, ++pushed) {
      const std::uint8_t b[4] = {std::uint8_t(pushed >> 24), std::uint8_t(pushed >> 16), std::uint8_t(pushed >> 8),
                                 std::uint8_t(pushed)};
      staged[i].assign(b, b + 4);
    }
    q.PushReceiveBatch(staged, n);
  };
  auto push = [&](std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) oneByOne.PushReceivePacket(Numbered(pushed + std::uint32_t(i)));
    stage(n);
    EXPECT_EQ(q.ReceiveCapacityPower(), oneByOne.ReceiveCapacityPower()) << "after " << pushed;
  };
  auto takeAll = [&] {
    while (q.TakeReceivePacket([&](const Packet& p) { ASSERT_EQ(Number(p), next++); })) {
    }
  };
  push(3);  // empty socket side: traded whole
  push(2);  // behind three waiting
  push(0);  // nothing
  push(250);  // crosses 255 pending
  push(1);
  EXPECT_EQ(q.ReceiveCapacityPower(), 9);
  push(1300);  // two doublings in one batch
  EXPECT_EQ(q.ReceiveCapacityPower(), 11);
  EXPECT_EQ(q.ReceivePending(), pushed);
  takeAll();
  EXPECT_EQ(next, pushed);

  for (int i = 0; i < 4; ++i) {
    stage(40);
    stage(40);
    takeAll();
  }
  testsupport::StartCountingAllocations();
  for (int i = 0; i < 4; ++i) {
    stage(40);  // traded whole
    stage(40);  // appended
    takeAll();
  }
  EXPECT_EQ(testsupport::StopCountingAllocations(), 0);
  EXPECT_EQ(next, pushed);
}

// A socket thread handing over its staged vector as the session does, while the main thread
// takes in place.
TEST(NetworkSyncQueue, ConcurrentStagedBatchesAndInPlaceTakes) {
  NetworkSyncQueue q;
  constexpr std::uint32_t kPackets = 60000;
  std::thread producer([&] {
    std::vector<Packet> staged;
    for (std::uint32_t i = 0; i < kPackets;) {
      const std::size_t n = 1 + i % 7;
      if (staged.size() < n) staged.resize(n);
      for (std::size_t k = 0; k < n; ++k) {
        const Packet p = Numbered(i++);
        staged[k].assign(p.begin(), p.end());
      }
      q.PushReceiveBatch(staged, n);
    }
  });
  std::uint32_t next = 0;
  bool ordered = true;
  while (next < kPackets)
    q.TakeReceivePacket([&](const Packet& p) { ordered &= Number(p) == next++; });
  producer.join();
  EXPECT_TRUE(ordered);
  EXPECT_FALSE(q.HasReceivePacket());
}
