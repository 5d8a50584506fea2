/*
 * Checks the byte ring at its limits: how much it holds, how content wraps past the array's end,
 * and that a refused call changes nothing. One more test fixes the hex dump format of TCPSession.
 */
#include "Tavorine/Services/Net/Session/CircularBuffer.h"

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "Tavorine/Services/Net/Session/TCPSession.h"

using namespace Tavorine;
using nettest::Bytes;
using nettest::Pattern;

TEST(CircularBuffer, SessionRingHoldsOneByteLessThanItsCapacity) {
  CircularBuffer ring(17);
  EXPECT_EQ(ring.Capacity(), 131072);
  // 17 is the exponent: 2^17 is 131072. With 131070 stored, two more bytes would fill every slot
  // and are refused, while one more reaches the limit of 131071.
  const Bytes a = Pattern(131070, 1);
  ASSERT_TRUE(ring.Write(a));
  // A write that would make the ring exactly full is refused and leaves the content alone.
  EXPECT_FALSE(ring.Write(Pattern(2, 9)));
  EXPECT_EQ(ring.GetStoredSize(), 131070);
  ASSERT_TRUE(ring.Write(Pattern(1, 5)));
  EXPECT_EQ(ring.GetStoredSize(), 131071);
  EXPECT_EQ(ring.FreeSize(), 0);
  EXPECT_FALSE(ring.Write(Pattern(1, 5)));
  Bytes out(131070);
  ASSERT_TRUE(ring.Read(out));
  EXPECT_EQ(out, a);
  EXPECT_FALSE(ring.Write(Pattern(131072, 0)));  // never fits, even empty
}

TEST(CircularBuffer, WrapsAcrossTheEndInOrder) {
  CircularBuffer ring(3);  // 8 bytes
  // Writing and removing five moves both ends to index 5, so the next six bytes land at 5, 6, 7
  // and then 0, 1, 2.
  ASSERT_TRUE(ring.Write(Pattern(5, 0)));
  ASSERT_TRUE(ring.Remove(5));
  const Bytes data = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(ring.Write(data));
  EXPECT_EQ(ring.GetStoredSize(), 6);
  // The head passed the end: the last three bytes sit at the start of the array.
  EXPECT_EQ(ring.GetBuffer()[0], 4);
  EXPECT_EQ(ring.GetBuffer()[2], 6);
  Bytes peeked(6);
  ASSERT_TRUE(ring.Peek(peeked));
  EXPECT_EQ(peeked, data);
  Bytes two(2);
  ASSERT_TRUE(ring.Read(two));
  EXPECT_EQ(two, (Bytes{1, 2}));
  ASSERT_TRUE(ring.Peek(two));
  EXPECT_EQ(two, (Bytes{3, 4}));
}

TEST(CircularBuffer, RefusesToTakeMoreThanStored) {
  CircularBuffer ring(4);
  ASSERT_TRUE(ring.Write(Bytes{7, 8, 9}));
  // The 0xEE fill shows that a refused Peek leaves the caller's buffer untouched.
  Bytes four(4, 0xEE);
  EXPECT_FALSE(ring.Peek(four));
  EXPECT_EQ(four, Bytes(4, 0xEE));
  EXPECT_FALSE(ring.Read(four));
  EXPECT_FALSE(ring.Remove(4));
  EXPECT_FALSE(ring.Remove(-1));
  EXPECT_EQ(ring.GetStoredSize(), 3);
  ring.Clear();
  EXPECT_EQ(ring.GetStoredSize(), 0);
}

TEST(TCPSession, ToHexString) {
  // Each byte is followed by a space, the last one too.
  EXPECT_EQ(TCPSession::ToHexString(Bytes{0x00, 0x41, 0xAF, 0x0F}), "00 41 AF 0F ");
  EXPECT_EQ(TCPSession::ToHexString({}), "");
}
