/*
 * Drives plat::ParseJson over number text, integer kinds, a large round trip and documents that
 * must be refused. The rounding table goes through One, which parses a one-element array and hands
 * back its double, while the other tests read the rapidjson Document directly. Refusals are
 * matched by their whole error string, and the nesting limit is checked from both sides.
 */
#include "Platform/Base/JsonParse.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// NaN marks failure because it compares unequal to everything: a refused or misshapen document
// also fails the caller's comparison instead of passing as 0.0.
double One(const std::string& json) {
  rapidjson::Document d;
  auto r = plat::ParseJson(d, json);
  EXPECT_TRUE(r.ok) << json.substr(0, 60) << ": " << r.error;
  if (!r.ok || !d.IsArray() || d.Size() != 1 || !d[0].IsNumber()) return std::nan("");
  return d[0].GetDouble();
}

TEST(JsonParse, NumbersAreCorrectlyRounded) {
  const std::string zeros350(350, '0'), zeros330(330, '0');
  // Two rows show the rounding: 9007199254740993 is 2^53 + 1, halfway between two doubles, and
  // ties go to the even one, 2^53. Three hundred ones with e-299 come back to 1.11..., so a long
  // digit run must not overflow on the way.
  struct Case {
    std::string text;
    double want;
  } cases[] = {
      {"[0." + zeros350 + "11]", 0.0},  // below the smallest denormal
      {"[0." + zeros330 + "11]", 0.0},
      {"[0e101]", 0.0},
      {"[-0e-5]", -0.0},
      {"[0.1]", 0.1},
      {"[1e23]", 1e23},
      {"[2.2250738585072011e-308]", 2.2250738585072011e-308},
      {"[4.9406564584124654e-324]", std::numeric_limits<double>::denorm_min()},
      {"[1e-400]", 0.0},
      {"[1.7976931348623157e308]", std::numeric_limits<double>::max()},
      {"[9007199254740993]", 9007199254740992.0},
      {"[18446744073709551616]", 18446744073709551616.0},  // one past uint64: a double
      {"[0.1000000000000000055511151231257827021181583404541015625]", 0.1},
      {"[" + std::string(300, '1') + "e-299]", 1.1111111111111112},
  };
  for (const auto& c : cases) {
    const double got = One(c.text);
    EXPECT_EQ(got, c.want) << c.text.substr(0, 40);
    // 0.0 == -0.0 holds, so the comparison above cannot see a lost minus sign; the sign bit can.
    EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.text.substr(0, 40);
  }
}

TEST(JsonParse, IntegersKeepTheirKinds) {
  rapidjson::Document d;
  ASSERT_TRUE(plat::ParseJson(d, "[-5, 7, -9223372036854775808, 18446744073709551615, 3000000000]").ok);
  EXPECT_TRUE(d[0].IsInt());
  EXPECT_EQ(d[0].GetInt(), -5);
  EXPECT_TRUE(d[1].IsInt() && d[1].IsUint());
  EXPECT_EQ(d[2].GetInt64(), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(d[3].GetUint64(), std::numeric_limits<std::uint64_t>::max());
  // 3000000000 lies above the int maximum 2147483647 but below 2^32, so it is unsigned only.
  EXPECT_TRUE(d[4].IsUint() && !d[4].IsInt());
}

TEST(JsonParse, DoublesRoundTripExactly) {
  std::mt19937_64 rng(12345);
  rapidjson::StringBuffer sb;
  rapidjson::Writer<rapidjson::StringBuffer> w(sb);
  std::vector<double> values = {0.1, 1.0 / 3, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, -123.456};
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns reach all exponents, denormals included. Infinities and NaNs are skipped
    // because JSON has no number for them.
    std::uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
  }
  w.StartArray();
  for (double v : values) w.Double(v);
  w.EndArray();
  rapidjson::Document d;
  auto r = plat::ParseJson(d, std::string_view(sb.GetString(), sb.GetSize()));
  ASSERT_TRUE(r.ok) << r.error;
  // The sizes must agree before the loop, which indexes the document by positions in values.
  ASSERT_EQ(d.Size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) ASSERT_EQ(d[i].GetDouble(), values[i]) << i;
}

TEST(JsonParse, RefusesWithClearErrors) {
  // The 600 braces fail on the missing name, not on depth, since the second brace stands where a
  // member name is due. The NUL row passes its length of 7, as a plain C string would end after
  // the valid {}.
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {std::string(2'000'000, '['), "nested deeper than 512 levels"},
      {std::string(600, '{'), "Missing a name for object member."},
      {std::string(513, '[') + std::string(513, ']'), "nested deeper than 512 levels"},
      {"[1e400]", "Number too big to be stored in double."},
      {"[" + std::string(400, '1') + "e-399]", "Number too big to be stored in double."},  // the reader's limit
      {"[-1e400]", "Number too big to be stored in double."},
      {std::string("{}\0junk", 7), "NUL byte in the text"},
      {"[1,]", "Invalid value."},
      {"", "The document is empty."},
  };
  for (const auto& c : cases) {
    rapidjson::Document d;
    auto r = plat::ParseJson(d, c.text);
    EXPECT_FALSE(r.ok) << c.text.substr(0, 20);
    EXPECT_EQ(r.error, c.error) << c.text.substr(0, 20);
    EXPECT_TRUE(d.IsNull());
  }
  rapidjson::Document d;
  // 512 levels is the deepest nesting accepted; the table above refuses 513.
  EXPECT_TRUE(plat::ParseJson(d, std::string(512, '[') + std::string(512, ']')).ok);
  EXPECT_TRUE(plat::ParseJson<rapidjson::kParseTrailingCommasFlag>(d, "[1,{\"a\":2,},]").ok);
  EXPECT_EQ(d[1]["a"].GetInt(), 2);
}

}  // namespace
