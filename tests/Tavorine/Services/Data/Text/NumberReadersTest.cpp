// Every invariant number reader and writer of the project side by side: the runtime's
// TryParse/Parse and "{0}" text, the table cells, and the framework's stored values and log lines
// (InvariantNumbers). They share one reader and one writer; the rows show where their rules
// differ and that everything else reads alike.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Text.h"
#include "Tavorine/Core/Text/InvariantNumbers.h"
#include "Tavorine/Services/Data/Text/CellText.h"

namespace Tavorine {
namespace {

// "bad", "overflow", or the value's signed round-trip text ("-0", "NaN", "-Infinity").
std::string Show(plat::NumberRead r, float v) {
  if (r == plat::NumberRead::Bad) return "bad";
  if (r == plat::NumberRead::Overflow) return "overflow";
  return FormatFloatRoundTrip(v);
}
std::string Show(const std::optional<float>& v) { return v ? FormatFloatRoundTrip(*v) : "bad"; }

std::string RuntimeFloat(std::string_view t) {
  float v = 0;
  const plat::NumberRead r = plat::ReadFloat(t, v);
  return Show(r, v);
}
std::string CellSingle(std::string_view t) {
  try {
    return FormatFloatRoundTrip(CellText::ParseSingle(t));
  } catch (const plat::FormatError&) {
    return "bad";
  }
}
std::string StoredFloat(std::string_view t) { return Show(ParseFloat(t)); }

std::string Integer(std::string_view t) {
  std::int32_t v = 0;
  const plat::NumberRead r = plat::ReadInteger(t, v);
  return r == plat::NumberRead::Ok ? std::to_string(v) : r == plat::NumberRead::Bad ? "bad" : "overflow";
}

TEST(NumberReaders, EachCallersResultForTheSameText) {
  struct Row {
    const char* text;
    const char* runtime;  // plat::TryParse<float> / Parse<float>: the client's and Value's reader
    const char* cell;     // CellText::ParseSingle (doubles read alike): table cells
    const char* stored;   // Tavorine::ParseFloat: stored preference floats
    const char* integer;  // plat::ReadInteger, CellText integers and Tavorine::ParseInt32 alike
  };
  const Row rows[] = {
      {"1,000", "1000", "1000", "bad", "bad"},
      {"1,234.5", "1234.5", "1234.5", "bad", "bad"},
      {"1,,2", "12", "12", "bad", "bad"},
      {",1", "bad", "bad", "bad", "bad"},
      {"1.2,3", "bad", "bad", "bad", "bad"},
      {"1e-50", "0", "0", "0", "bad"},
      {"-1e-50", "-0", "-0", "-0", "bad"},
      {"1e39", "overflow", "Infinity", "bad", "bad"},
      {"-3.5e39", "overflow", "-Infinity", "bad", "bad"},
      {"1e99999999999", "overflow", "Infinity", "bad", "bad"},
      {"NaN", "NaN", "NaN", "NaN", "bad"},
      {"nan", "NaN", "NaN", "bad", "bad"},
      {"-NaN", "NaN", "bad", "NaN", "bad"},
      {"+NaN", "NaN", "bad", "NaN", "bad"},
      {"Infinity", "Infinity", "Infinity", "Infinity", "bad"},
      {"-Infinity", "-Infinity", "-Infinity", "-Infinity", "bad"},
      {"-infinity", "-Infinity", "-Infinity", "bad", "bad"},
      {"\xE2\x88\x9E", "Infinity", "bad", "bad", "bad"},
      {"inf", "bad", "bad", "bad", "bad"},
      {"-0", "-0", "-0", "-0", "0"},
      {"0x10", "bad", "bad", "bad", "bad"},
      {"0x1p3", "bad", "bad", "bad", "bad"},
      {"  12  ", "12", "12", "12", "12"},
      {"\t-7\r\n", "-7", "-7", "-7", "-7"},
      {"+5", "5", "5", "5", "5"},
      {"+-5", "bad", "bad", "bad", "bad"},
      {"- 5", "bad", "bad", "bad", "bad"},
      {"1 2", "bad", "bad", "bad", "bad"},
      {"", "bad", "bad", "bad", "bad"},
      {" ", "bad", "bad", "bad", "bad"},
      {".", "bad", "bad", "bad", "bad"},
      {".5", "0.5", "0.5", "0.5", "bad"},
      {"5.", "5", "5", "5", "bad"},
      {"1.5E+3", "1500", "1500", "1500", "bad"},
      {"1e", "bad", "bad", "bad", "bad"},
      {"e5", "bad", "bad", "bad", "bad"},
      {"0.1", "0.1", "0.1", "0.1", "bad"},
      {"2147483648", "2.1474836E+09", "2.1474836E+09", "2.1474836E+09", "overflow"},
      {"-2147483648", "-2.1474836E+09", "-2.1474836E+09", "-2.1474836E+09", "-2147483648"},
      {"99999999999999999999", "1E+20", "1E+20", "1E+20", "overflow"},
      {"99999999999999999999x", "bad", "bad", "bad", "bad"},
      {"\xD9\xA3", "bad", "bad", "bad", "bad"},  // an Arabic-Indic digit
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(RuntimeFloat(r.text), r.runtime);
    EXPECT_EQ(CellSingle(r.text), r.cell);
    EXPECT_EQ(StoredFloat(r.text), r.stored);
    EXPECT_EQ(Integer(r.text), r.integer);

    // The faces agree with the reader they sit on.
    const std::string runtime = r.runtime;
    const auto tried = plat::TryParse<float>(r.text);
    EXPECT_EQ(tried ? FormatFloatRoundTrip(*tried) : "bad", runtime == "overflow" ? "bad" : runtime);
    if (runtime == "overflow") {
      EXPECT_THROW(plat::Parse<float>(r.text), plat::OverflowError);
    } else if (runtime == "bad") {
      EXPECT_THROW(plat::Parse<float>(r.text), plat::FormatError);
    }
    const auto cellDouble = CellText::TryParseDouble(r.text);
    EXPECT_EQ(cellDouble.has_value(), std::string(r.cell) != "bad");
    const std::string integer = r.integer;
    const bool intOk = integer != "bad" && integer != "overflow";
    EXPECT_EQ(ParseInt32(r.text).has_value(), intOk);
    EXPECT_EQ(CellText::TryParseInteger<std::int32_t>(r.text).has_value(), intOk);
    EXPECT_EQ(plat::TryParse<std::int32_t>(r.text).has_value(), intOk);
    if (integer == "overflow") {
      EXPECT_THROW(CellText::ParseInteger<std::int32_t>(r.text), plat::OverflowError);
    }
  }
  // Doubles follow the same rules with their own range.
  EXPECT_EQ(plat::TryParse<double>("1e39"), 1e39);
  EXPECT_FALSE(plat::TryParse<double>("1e400").has_value());
  EXPECT_TRUE(std::isinf(CellText::ParseDouble("-1e400")));
  EXPECT_TRUE(std::signbit(*plat::TryParse<double>("-1e-400")));
}

TEST(NumberWriters, RoundTripTextOfEachCaller) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Row {
    float value;
    const char* text;  // plat::ToText and "{0}"; stored values and log lines differ only for -0
  };
  const Row rows[] = {
      {0.1f, "0.1"},           {1e-7f, "1E-07"},           {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},     {1e6f, "1000000"},          {1e7f, "1E+07"},
      {16777216.0f, "16777216"}, {123456789.0f, "1.2345679E+08"}, {3.4028235e38f, "3.4028235E+38"},
      {1e-45f, "1E-45"},       {-1.17549435e-38f, "-1.1754944E-38"}, {2.5f, "2.5"},
      {nan, "NaN"},            {inf, "Infinity"},          {-inf, "-Infinity"},
      {0.0f, "0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(plat::ToText(r.value), r.text);
    EXPECT_EQ(FormatFloatRoundTrip(r.value), r.text);
    EXPECT_EQ(plat::Format("{0}", r.value), r.text);
    // Every reader takes every writer's text back to the same bits (or NaN).
    for (const auto& back : {ParseFloat(r.text), plat::TryParse<float>(r.text), std::optional(CellText::ParseSingle(r.text))}) {
      ASSERT_TRUE(back.has_value());
      if (std::isnan(r.value)) {
        EXPECT_TRUE(std::isnan(*back));
      } else {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(r.value));
      }
    }
  }
  // A stored negative zero keeps its sign; the display text does not show one.
  EXPECT_EQ(FormatFloatRoundTrip(-0.0f), "-0");
  EXPECT_TRUE(std::signbit(*ParseFloat(FormatFloatRoundTrip(-0.0f))));
  EXPECT_EQ(plat::ToText(-0.0f), "0");
  EXPECT_EQ(plat::ToText(-0.0, plat::NegativeZero::Signed), "-0");
  EXPECT_EQ(plat::ToText(1e-7), "1E-07");
  EXPECT_EQ(plat::ToText(0.1), "0.1");
  EXPECT_EQ(FormatInt32(-2147483647 - 1), "-2147483648");
}

}  // namespace
}  // namespace Tavorine
