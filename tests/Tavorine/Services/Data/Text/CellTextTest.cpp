/*
 * Pins down how cell text becomes integers, floating-point numbers and bools. Surrounding
 * whitespace is ignored and malformed text throws FormatError. An integer outside its target type
 * throws OverflowError, while a floating-point value that is too large becomes infinity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/Runtime/Errors.h"
#include "Tavorine/Services/Data/Text/CellText.h"

namespace Tavorine::CellText {
namespace {

TEST(CellText, Integers) {
  EXPECT_EQ(ParseInteger<std::int32_t>(" \t-42 \r\n"), -42);
  EXPECT_EQ(ParseInteger<std::int32_t>("+7"), 7);
  // The magnitude 2147483648 is one more than int32_t can hold, so reading the digits as a
  // positive int32_t and negating afterwards would fail here.
  EXPECT_EQ(ParseInteger<std::int32_t>("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(ParseInteger<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(ParseInteger<std::uint64_t>("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(ParseInteger<std::uint32_t>("-0"), 0u);
  EXPECT_EQ(ParseInteger<std::int8_t>("-128"), -128);
  EXPECT_EQ(ParseInteger<std::uint16_t>("65535"), 65535);

  for (const char* bad : {"", " ", "abc", "1.0", "1,000", "- 1", "+-1", "0x10", "1 2", "٣"})
    EXPECT_THROW(ParseInteger<std::int32_t>(bad), plat::FormatError) << bad;
  EXPECT_THROW(ParseInteger<std::int32_t>("2147483648"), plat::OverflowError);
  // A well-formed negative is out of range for an unsigned type rather than malformed, yet "-0"
  // above still reads as 0.
  EXPECT_THROW(ParseInteger<std::uint32_t>("-1"), plat::OverflowError);
  EXPECT_THROW(ParseInteger<std::int8_t>("128"), plat::OverflowError);
  EXPECT_THROW(ParseInteger<std::uint64_t>("18446744073709551616"), plat::OverflowError);
  EXPECT_FALSE(TryParseInteger<std::int32_t>("99999999999").has_value());
  EXPECT_EQ(TryParseInteger<std::int32_t>(" 10 "), 10);
}

TEST(CellText, FloatingPoint) {
  // Commas between integer digits are dropped without checking group sizes, so "1,2,3" gives 123;
  // a leading comma or one after the point is refused below.
  const std::pair<const char*, double> ok[] = {
      {"1.5", 1.5},       {" -2.25 ", -2.25}, {"1,234.5", 1234.5}, {"1e3", 1000},  {"2.5E-1", 0.25},
      {".5", 0.5},        {"5.", 5},          {"+3", 3},           {"1,2,3", 123}, {"1e-400", 0},
  };
  for (const auto& [t, want] : ok) EXPECT_DOUBLE_EQ(ParseDouble(t), want) << t;
  EXPECT_TRUE(std::isinf(ParseDouble("1e400")));
  EXPECT_TRUE(std::isinf(ParseDouble("-Infinity")) && ParseDouble("-Infinity") < 0);
  EXPECT_TRUE(std::isnan(ParseDouble("NaN")) && std::isnan(ParseDouble("nan")));
  // Underflow keeps the sign, which needs signbit because -0.0 compares equal to 0.0.
  EXPECT_TRUE(std::signbit(ParseDouble("-1e-400")));
  EXPECT_EQ(ParseSingle("0.1"), 0.1f);  // rounded once from the text
  EXPECT_TRUE(std::isinf(ParseSingle("1e39")));
  EXPECT_EQ(ParseSingle("1e-50"), 0.0f);
  for (const char* bad : {"", ".", ",1", "1e", "1e+", "1..2", "1.2.3", "inf", "0x1p3", "1 .5", "e5", "1.,5"})
    EXPECT_THROW(ParseDouble(bad), plat::FormatError) << bad;
}

TEST(CellText, Bools) {
  EXPECT_TRUE(ParseBool("True"));
  EXPECT_TRUE(ParseBool(" tRUE\t"));
  EXPECT_FALSE(ParseBool("FALSE"));
  // The whole word must match, in any case; digits are not accepted as bools.
  for (const char* bad : {"", "1", "0", "yes", "Tru", "True1"}) EXPECT_THROW(ParseBool(bad), plat::FormatError) << bad;
}

}  // namespace
}  // namespace Tavorine::CellText
