/*
 * Checks colour values in both forms, 8-bit channels and floats, by converting back and forth and
 * comparing with hand-worked results. The hex text, blending and HSV cases build on the same
 * conversions, with a byte v standing for v / 255. Float colours are mostly compared through their
 * own operator==, so the tolerance of that operator decides what passes, while byte colours are
 * compared with EXPECT_EQ. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "Platform/Math/Color.h"

using namespace plat;

// Green runs down while red runs up and alpha moves at half the pace, so mixing up those channels
// would break the round trip.
TEST(Color, Color32RoundTripsEveryByte) {
  for (int v = 0; v < 256; ++v) {
    auto b = static_cast<std::uint8_t>(v);
    Color32 c{b, static_cast<std::uint8_t>(255 - v), b, static_cast<std::uint8_t>(v / 2)};
    Color f = c;
    EXPECT_EQ(Color32(f), c) << v;
    EXPECT_FLOAT_EQ(f.r, v / 255.0f);
  }
}

// Out-of-range input saturates and NaN becomes 0. In range the value is scaled by 255 and rounded:
// 0.2 gives 51, and 0.502 gives 128.01, hence 128.
TEST(Color, FloatToByteClampsAndRounds) {
  struct Case {
    float in;
    std::uint8_t out;
  } cases[] = {{-0.5f, 0},    {0.0f, 0},  {1.0f, 255},        {1.5f, 255},           {0.5f, 128},  // 127.5 -> even 128
               {0.502f, 128}, {0.2f, 51}, {std::nanf(""), 0}, {-Mathf::Infinity, 0}, {Mathf::Infinity, 255}};
  for (const auto& c : cases) EXPECT_EQ(Color32(Color(c.in, 0, 0, 1)).r, c.out) << c.in;
}

TEST(Color, HexParseAndFormat) {
  struct Case {
    const char* text;
    Color32 want;
  } ok[] = {{"#FF8000", {255, 128, 0, 255}},
            {"ff8000", {255, 128, 0, 255}},
            {"#0a0B0c80", {10, 11, 12, 128}},
            {"00000000", {0, 0, 0, 0}}};
  for (const auto& c : ok) {
    auto got = ParseHexColor(c.text);
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_EQ(*got, c.want) << c.text;
  }
  // A valid string has exactly 6 or 8 hex digits after at most one '#'. Short forms, spaces, a 0x
  // prefix and a trailing newline are refused, not skipped.
  for (const char* bad : {"", "#", "#FFF", "#FFFF", "#GG0000", "FF80001", "#FF800080FF", " #FF8000", "##FF8000",
                          "#FF80 0", "0xFF8000", "#FF8000\n"})
    EXPECT_FALSE(ParseHexColor(bad).has_value()) << bad;
  EXPECT_EQ(ToHexRGB(Color32{255, 128, 10, 7}), "FF800A");
  EXPECT_EQ(ToHexRGBA(Color32{255, 128, 10, 7}), "FF800A07");
  // The yellow constant is not full red plus full green: its green byte is EB and its blue byte
  // 04.
  EXPECT_EQ(ToHexRGBA(Color::yellow), "FFEB04FF");
  EXPECT_EQ(*ParseHexColor(ToHexRGBA(Color32{1, 2, 3, 4})), Color32(1, 2, 3, 4));
}

TEST(Color, ConstantsLerpAndOperators) {
  EXPECT_EQ(Color::clear.a, 0.0f);
  EXPECT_EQ(Color::black.a, 1.0f);
  EXPECT_TRUE(Color::gray == Color::grey);
  EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
  // Lerp clamps t, so 3 stops at white, while LerpUnclamped below extrapolates past its end.
  EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 3.0f) == Color::white);
  EXPECT_TRUE(Color::LerpUnclamped(Color::clear, Color(0.1f, 0.2f, 0.3f, 0.4f), 2.0f) == Color(0.2f, 0.4f, 0.6f, 0.8f));
  EXPECT_TRUE(Color::red + Color::green == Color(1, 1, 0, 2));
  EXPECT_TRUE(Color::white * Color(0.5f, 0.25f, 1, 0.5f) == Color(0.5f, 0.25f, 1, 0.5f));
  EXPECT_TRUE(Color::white * 0.5f == Color(0.5f, 0.5f, 0.5f, 0.5f));
  // Equality has a tolerance, but a difference of 0.001 in one channel already lies outside it.
  EXPECT_FALSE(Color::white == Color(1, 1, 1, 0.999f));
  // Halfway is 127.5, which ends up as 128 in byte form.
  EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 255, 255, 255}, 0.5f), Color32(128, 128, 128, 128));
}

TEST(Color, HsvConversions) {
  struct Case {
    Color rgb;
    float h, s, v;
  } cases[] = {{Color::red, 0, 1, 1},
               {Color::green, 1.0f / 3, 1, 1},
               {Color::blue, 2.0f / 3, 1, 1},
               {Color::white, 0, 0, 1},
               {Color::black, 0, 0, 0},
               {{1, 0, 1, 1}, 5.0f / 6, 1, 1},
               {{0.5f, 0.25f, 0.25f, 1}, 0, 0.5f, 0.5f},
               {{0.2f, 0.4f, 0.3f, 1}, 0.41666667f, 0.5f, 0.4f}};
  // Hue is a fraction of a full turn. For (0.2, 0.4, 0.3) the maximum is 0.4 and the spread 0.2,
  // so s = 0.2 / 0.4 = 0.5 and h = (2 + (0.3 - 0.2) / 0.2) / 6 = 0.41667. Greys and black have no
  // hue and report 0.
  for (const auto& c : cases) {
    float h, s, v;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f);
    EXPECT_NEAR(s, c.s, 1e-5f);
    EXPECT_NEAR(v, c.v, 1e-5f);
    EXPECT_TRUE(Color::HSVToRGB(h, s, v) == c.rgb);
  }
  EXPECT_TRUE(Color::HSVToRGB(1.0f, 1, 1) == Color::red);  // hue wraps
  // Values above 1 survive by default; passing false as the last argument clamps the result to 1.
  EXPECT_TRUE(Color::HSVToRGB(0, 0, 2.0f) == Color(2, 2, 2, 1));
  EXPECT_TRUE(Color::HSVToRGB(0, 0, 2.0f, false) == Color::white);
}
