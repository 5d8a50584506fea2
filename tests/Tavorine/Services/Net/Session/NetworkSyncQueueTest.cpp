#include "Tavorine/Services/Net/Session/NetworkSyncQueue.h"

#include <gtest/gtest.h>

#include <thread>

#include "NetTestSupport.h"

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

// Two producers (the main thread and a socket thread) against the one consumer: every event
// pushed is taken once, and a push into a full ring is refused, never overwriting.
TEST(StateEventRing, ConcurrentProducersNeverOverwrite) {
  StateEventRing<2> ring;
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
    ASSERT_LE(ring.Size(), 4);
    if (auto e = ring.Pop()) ++taken[*e == NETWORK_STATE::CONNECT ? 1 : 0];
  }
  for (auto& t : producers) t.join();
  EXPECT_EQ(taken[0], kEach);
  EXPECT_EQ(taken[1], kEach);
  EXPECT_EQ(ring.Pop(), std::nullopt);
}
