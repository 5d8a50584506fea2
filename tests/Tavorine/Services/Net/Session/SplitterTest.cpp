/*
 * Checks how one frame is cut from the start of a byte segment, calling the resolvers directly
 * with no socket. Each call yields an optional packet and writes the frame's total size through a
 * reference, and a caller advances by that size to reach the next frame.
 */
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "Tavorine/Services/Net/Session/BytesProtocolResolver.h"
#include "Tavorine/Services/Net/Session/ProtocolResolverCallback.h"

using namespace Tavorine;
using nettest::Bytes;

TEST(BytesProtocolResolver, CutsOneFrameFromTheSegmentStart) {
  // The big-endian length 0x012C is 300, but only 100 payload bytes follow the header, so the
  // expected size is 2 + 300 = 302 with no packet.
  Bytes announces300(102, 0);
  announces300[0] = 0x01;
  announces300[1] = 0x2C;
  struct Case {
    const char* what;
    Bytes segment;
    std::optional<Bytes> packet;
    int size;
  } cases[] = {
      {"frame and one byte more", {0, 3, 'A', 'B', 'C', 0}, Bytes{'A', 'B', 'C'}, 5},
      {"whole 5-byte frame alone", {0, 3, 'A', 'B', 'C'}, Bytes{'A', 'B', 'C'}, 5},
      {"header-only push alone", {0x00, 0x03, 0x05, 0x01, 0x06}, Bytes{0x05, 0x01, 0x06}, 5},
      {"empty frame alone", {0, 0}, Bytes{}, 2},
      {"length bytes only", {0, 3}, std::nullopt, 5},
      {"incomplete frame reports its size", announces300, std::nullopt, 302},
      {"empty payload", {0, 0, 0, 1, 'x', 0}, Bytes{}, 2},
      {"high length byte", {0x01, 0x00, 1, 2, 3, 4}, std::nullopt, 258},
      {"too short for a header", {0}, std::nullopt, 0},
  };
  BytesProtocolResolver r;
  for (const auto& c : cases) {
    // No case expects -7, so a resolver that left size unwritten would fail, even where 0 is
    // expected.
    int size = -7;
    const std::optional<Packet> p = r.PacketProtocolResolve(c.segment, size);
    EXPECT_EQ(p, c.packet) << c.what;
    EXPECT_EQ(size, c.size) << c.what;
  }
}

TEST(BytesProtocolResolver, TwoFramesOfDifferentLengthsInOneSegment) {
  Bytes seg = nettest::Frame("hello");
  nettest::Append(seg, nettest::Frame("wide world"));
  BytesProtocolResolver r;
  int size = 0;
  EXPECT_EQ(r.PacketProtocolResolve(seg, size), nettest::B("hello"));
  ASSERT_EQ(size, 7);
  // The first frame took 2 + 5 = 7 bytes, so offset 7 is the second header; its size, 2 + 10 = 12,
  // counts from there.
  EXPECT_EQ(r.PacketProtocolResolve(std::span(seg).subspan(7), size), nettest::B("wide world"));
  EXPECT_EQ(size, 12);
}

TEST(ProtocolResolverCallback, PassesTheModulesAnswerThrough) {
  std::vector<std::size_t> seen;
  std::optional<NetPackInfo> answer;
  // Captures answer by reference, so each reassignment below changes what the same resolver
  // returns.
  ProtocolResolverCallback r([&](std::span<const std::uint8_t> seg) {
    seen.push_back(seg.size());
    return answer;
  });
  const Bytes seg = {9, 9, 9, 9};
  int size = -1;

  answer = NetPackInfo(3, Bytes{9, 9});
  EXPECT_EQ(r.PacketProtocolResolve(seg, size), (Bytes{9, 9}));
  EXPECT_EQ(size, 3);

  answer = NetPackInfo(4, std::nullopt);  // no content: no packet, the size still passes
  EXPECT_EQ(r.PacketProtocolResolve(seg, size), std::nullopt);
  EXPECT_EQ(size, 4);

  answer.reset();
  EXPECT_EQ(r.PacketProtocolResolve(seg, size), std::nullopt);
  // Size still held 4 from the previous call, so 0 shows it was overwritten.
  EXPECT_EQ(size, 0);
  EXPECT_EQ(seen, (std::vector<std::size_t>{4, 4, 4}));

  ProtocolResolverCallback none(nullptr);
  EXPECT_EQ(none.PacketProtocolResolve(seg, size), std::nullopt);
}
