/*
 * Checks the text side of the runtime: composite formatting, number parsing, dates, time spans and
 * GUIDs. Literal inputs are paired with the exact text, value or error type expected, so a change
 * of one character in the output shows up. The last test forks and compares a GUID sent over a
 * pipe with one drawn by the parent, so it needs a POSIX system.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include <cmath>
#include <limits>

#include "Platform/Runtime/Runtime.h"

using namespace plat;

TEST(FormatTest, CompositeFormats) {
  struct Case {
    const char* format;
    std::vector<Value> args;
    std::string expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Rounding works on the shortest decimal text: 2.005 is stored slightly below that value, yet
  // gives 2.01. A negative that rounds to zero loses its sign, so -0.4 gives 0. X follows the
  // width of the held integer: -1 prints 8 digits as an int and 16 as an int64. Positive alignment
  // pads on the left and negative on the right, as in "   42|ab  |".
  const Case cases[] = {
      {"{0}", {5}, "5"},
      {"{0}_{1}", {"a", 2}, "a_2"},
      {"{1:0.00}", {0, 3.14159}, "3.14"},
      {"{0:0.00}", {2.005}, "2.01"},  // half away from zero on the shortest form
      {"{0:0.00}", {0.125}, "0.13"},
      {"{0:0.00}", {7}, "7.00"},
      {"{0:F0}", {2.5}, "3"},
      {"{0:F0}", {3.5}, "4"},
      {"{0:F0}", {-2.5}, "-3"},
      {"{0:F0}", {0.4}, "0"},
      {"{0:F0}", {-0.4}, "0"},
      {"{0:F0}%", {99.5f}, "100%"},
      {"{0:F2}", {1e21}, "1000000000000000000000.00"},
      {"{0:F2}", {nan}, "NaN"},
      {"{0:F}", {1}, "1.00"},
      {"{0:F12}", {0.5}, "0.500000000000"},
      {"{0:D120}", {1}, std::string(119, '0') + "1"},
      {"{0:N0}", {1234567}, "1,234,567"},
      {"{0:N0}", {-1234.5}, "-1,235"},
      {"{0:N0}", {std::int64_t(999)}, "999"},
      {"{0:N2}", {1234.565}, "1,234.57"},
      {"{0:D2}", {5}, "05"},
      {"{0:D2}", {-5}, "-05"},
      {"{0:D2}", {123}, "123"},
      {"{0:D2}:{1:D2}:{2:D2}", {1, 2, 3}, "01:02:03"},
      {"#{0:X2}{1:X2}{2:X2}", {255, 127, 0}, "#FF7F00"},
      {"{0:x}", {255}, "ff"},
      {"{0:X}", {-1}, "FFFFFFFF"},
      {"{0:X}", {std::int64_t(-1)}, "FFFFFFFFFFFFFFFF"},
      {"{0,5}|{1,-4}|", {42, "ab"}, "   42|ab  |"},
      {"{{0}} {0}", {1}, "{0} 1"},
      {"{0:0.##}", {1.5}, "1.5"},
      {"{0:0.##}", {2}, "2"},
      {"{0:#,##0}", {1234567}, "1,234,567"},
      {"{0:00}", {7}, "07"},
      {"{0:0%}", {0.25}, "25%"},
      {"{0:0.0;(0.0)}", {-1.25}, "(1.3)"},
      {"{0:P1}", {0.1234}, "12.3 %"},
      {"{0:E2}", {12345.678}, "1.23E+004"},
      {"{0}", {1e20}, "1E+20"},
      {"{0}", {0.00001}, "1E-05"},
      {"{0}", {123.456}, "123.456"},
      {"{0}", {0.1f}, "0.1"},
      {"{0}", {1.0 / 3}, "0.3333333333333333"},
      {"{0}", {1e15}, "1E+15"},
      {"{0}", {123456789012345.0}, "123456789012345"},
      {"{0:G3}", {1234.5}, "1.23E+03"},
      {"{0} {1}", {true, Value()}, "True "},
      {"Type:\t{0}\t\xE6\x96\xB9: {1:0.00} KB", {"Game", 1.0 / 1024}, "Type:\tGame\t\xE6\x96\xB9: 0.00 KB"},
      {"{0:yyyy-MM-dd HH:mm:ss}", {DateTime(2024, 1, 2, 3, 4, 5)}, "2024-01-02 03:04:05"},
      {"{0:N}", {Guid::Parse("00112233-4455-6677-8899-aabbccddeeff")}, "00112233445566778899aabbccddeeff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(Format(c.format, std::span<const Value>(c.args)), c.expected);
  }
  EXPECT_EQ(Format("total: {0} ms", 17), "total: 17 ms");
  EXPECT_EQ(Format("no items"), "no items");
}

TEST(FormatTest, MalformedFormatsAreErrors) {
  // With the single argument 1.5, {1} is out of range and {0:D} fails because D needs an integer.
  // The two huge widths are refused rather than padded out to a million characters.
  for (const char* f : {"{1}", "{0", "}", "{x}", "{0,}", "{0:D}", "{0,1000000}", "{0,-1000000}"})
    EXPECT_THROW(Format(f, 1.5), FormatError) << f;
  EXPECT_THROW(Format("{0:Q}", 1), FormatError);
}

TEST(TextTest, NumbersFromText) {
  EXPECT_EQ(Parse<int>(" 12 "), 12);
  EXPECT_EQ(Parse<int>("+5"), 5);
  EXPECT_EQ(Parse<int>("-2147483648"), std::numeric_limits<int>::min());
  EXPECT_EQ(Parse<std::uint32_t>("4000000000"), 4000000000u);
  // Negative zero fits an unsigned type, while -1 overflows one below.
  EXPECT_EQ(Parse<std::uint64_t>("-0"), 0u);
  // Group separators are accepted for a double; the same comma is a format error for an int.
  EXPECT_EQ(Parse<double>("1,234.5"), 1234.5);
  EXPECT_EQ(Parse<double>(" -1e3 "), -1000.0);
  EXPECT_EQ(Parse<float>(".5"), 0.5f);
  EXPECT_EQ(Parse<double>("-Infinity"), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(Parse<double>("NaN")));
  EXPECT_EQ(Parse<bool>(" True "), true);
  EXPECT_EQ(Parse<bool>("FALSE"), false);

  for (const char* bad : {"", " ", "1.0", "1,000", "0x10", "--1", "+-1", "1 2"})
    EXPECT_THROW(Parse<int>(bad), FormatError) << bad;
  EXPECT_THROW(Parse<int>("2147483648"), OverflowError);
  EXPECT_THROW(Parse<std::uint8_t>("-1"), OverflowError);
  EXPECT_THROW(Parse<double>("abc"), FormatError);
  EXPECT_THROW(Parse<double>("1e400"), OverflowError);
  EXPECT_THROW(Parse<float>("-3.5e39"), OverflowError);
  // Too small to represent becomes zero, while too large, as in 1e400 above, throws.
  EXPECT_EQ(Parse<double>("1e-400"), 0.0);
  EXPECT_THROW(Parse<bool>("1"), FormatError);
  EXPECT_EQ(TryParse<int>("x"), std::nullopt);

  // Text and back gives the same number.
  for (double d : {0.1, 1.0 / 3, 1e-300, 123456.789, -2.5e17})
    EXPECT_EQ(Parse<double>(ToText(d)), d) << ToText(d);
  // The minimum has no positive counterpart, so its digits cannot be made by negating it first.
  EXPECT_EQ(ToText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(TextTest, DatesAndSpans) {
  DateTime t(2024, 1, 2, 3, 4, 5, 678);
  EXPECT_EQ(t.ToString(), "01/02/2024 03:04:05");
  // A tick is 100 ns, so "o" prints seven fraction digits and 678 ms becomes .6780000.
  EXPECT_EQ(t.ToString("o"), "2024-01-02T03:04:05.6780000");
  EXPECT_EQ(t.ToString("yyyy/M/d h:mm tt ddd MMM fff"), "2024/1/2 3:04 AM Tue Jan 678");
  EXPECT_EQ(t.ToString("HH:mm:ss.FFF"), "03:04:05.678");
  // F drops trailing zeros, and with no digits left the dot goes too.
  EXPECT_EQ(DateTime(2024, 1, 2).ToString("HH:mm:ss.FFF"), "00:00:00");
  EXPECT_EQ(t.DayOfWeek(), 2);
  EXPECT_EQ(t.DayOfYear(), 2);
  EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::kUnixEpochTicks);
  EXPECT_EQ(DateTime(1601, 1, 1).ToFileTime(), 0);
  EXPECT_EQ(DateTime::FromUnixMilliseconds(86'400'000).ToString("s"), "1970-01-02T00:00:00");

  EXPECT_EQ(DateTime::Parse("2024-01-02T03:04:05.678"), t);
  // Slashed dates that end in the year put the month first, so this is January 2.
  EXPECT_EQ(DateTime::Parse(" 1/2/2024 3:04:05 "), DateTime(2024, 1, 2, 3, 4, 5));
  EXPECT_EQ(DateTime::Parse("2024/01/02"), DateTime(2024, 1, 2));
  // The offset is subtracted to reach UTC: 03:04:05 at +02:00 is 01:04:05.
  DateTime z = DateTime::Parse("2024-01-02T03:04:05+02:00");
  EXPECT_EQ(z.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(z.Hour(), 1);
  for (const char* bad : {"2024-02-30", "2023-02-29", "24-01-02", "2024-01-02 25:00", "2024-01-02x", ""})
    EXPECT_THROW(DateTime::Parse(bad), FormatError) << bad;
  EXPECT_THROW(DateTime(2024, 13, 1), FormatError);

  // The last term is 5,000,000 ticks of 100 ns, half a second, which prints as .5000000.
  TimeSpan s(TimeSpan::kTicksPerDay + 2 * TimeSpan::kTicksPerHour + 3 * TimeSpan::kTicksPerMinute +
             4 * TimeSpan::kTicksPerSecond + 5'000'000);
  EXPECT_EQ(s.ToString(), "1.02:03:04.5000000");
  EXPECT_EQ(TimeSpan::Parse("1.02:03:04.5"), s);
  EXPECT_EQ(TimeSpan::Parse("-00:01"), TimeSpan(0, -1, 0));
  // A bare number counts days: 3 is 72 hours.
  EXPECT_EQ(TimeSpan::Parse("3"), TimeSpan(72, 0, 0));
  EXPECT_EQ(TimeSpan(0, 0, -90).ToString(), "-00:01:30");
  EXPECT_THROW(TimeSpan::Parse("1:60"), FormatError);
  // Negating the lowest tick count would overflow a 64-bit integer, so the text has to be made
  // without that step.
  EXPECT_EQ(TimeSpan(std::numeric_limits<std::int64_t>::min()).ToString(), "-10675199.02:48:05.4775808");
}

TEST(TextTest, Guids) {
  Guid g = Guid::Parse(" {00112233-4455-6677-8899-AABBCCDDEEFF} ");
  EXPECT_EQ(g.ToString(), "00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(g.ToString("B"), "{00112233-4455-6677-8899-aabbccddeeff}");
  EXPECT_EQ(g.ToString("P"), "(00112233-4455-6677-8899-aabbccddeeff)");
  // The first three groups are stored low byte first, so 00112233 becomes 33 22 11 00; the last
  // eight bytes keep their text order.
  const std::array<std::uint8_t, 16> bytes{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                           0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  EXPECT_EQ(g.ToByteArray(), bytes);
  EXPECT_EQ(Guid(std::span<const std::uint8_t, 16>(bytes)), g);
  EXPECT_EQ(Guid::Parse("00112233445566778899aabbccddeeff"), g);
  for (const char* bad : {"", "0011223344556677889", "00112233-4455-6677-8899_aabbccddeeff",
                          "{00112233-4455-6677-8899-aabbccddeeff)", "g0112233445566778899aabbccddeeff"})
    EXPECT_THROW(Guid::Parse(bad), FormatError) << bad;
  Guid n = Guid::NewGuid();
  // Index 14 opens the third group, after 8 + 1 + 4 + 1 characters, and a 4 there marks a random
  // GUID.
  EXPECT_EQ(n.ToString()[14], '4');
  EXPECT_NE(n, Guid::NewGuid());
  EXPECT_TRUE(Guid().IsEmpty());
}

// A forked process draws its own GUIDs, not a copy of its parent's next ones.
TEST(Guid, AForkedProcessDrawsDifferentGuids) {
  (void)Guid::NewGuid();
  // The draw above comes before the fork, so generator state that already exists would be copied
  // into the child and both processes would continue from the same point.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const auto b = Guid::NewGuid().ToByteArray();
    // _exit leaves without running the exit handlers or flushing the stdio buffers inherited from
    // the parent.
    _exit(::write(fds[1], b.data(), b.size()) == 16 ? 0 : 1);
  }
  ::close(fds[1]);
  std::array<std::uint8_t, 16> child{};
  // The parent's write end is closed first, so a child that ends without writing gives end of
  // file, not a read that never returns.
  ASSERT_EQ(::read(fds[0], child.data(), child.size()), 16);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // This is the parent's first draw since the fork, the one a copied generator would repeat.
  EXPECT_NE(Guid::NewGuid().ToByteArray(), child);
}
