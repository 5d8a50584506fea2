#pragma once
// Float RGBA colour and its 8-bit form. Color -> Color32 clamps to [0, 1] and rounds (half to even);
// Color32 -> Color divides by 255. Hex strings are "RRGGBB" or "RRGGBBAA", with or without '#'.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Math/Vector4.h"

namespace plat {

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  constexpr explicit operator Vector4() const { return {r, g, b, a}; }

  constexpr float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
  constexpr float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

  // Luma of the sRGB primaries (Rec. 601 weights).
  constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

  static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color Lerp(const Color& x, const Color& y, float t) {
    return LerpUnclamped(x, y, Mathf::Clamp01(t));
  }
  // h, s, v in [0, 1].
  static void RGBToHSV(const Color& c, float& h, float& s, float& v);
  // Opaque colour; without hdr the result is clamped to [0, 1].
  static Color HSVToRGB(float h, float s, float v, bool hdr = true);

  static const Color white, black, red, green, blue, clear, yellow, cyan, magenta, gray, grey;
};

inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
inline constexpr Color Color::clear{0, 0, 0, 0};
// The engine's yellow is a warm one: (255, 235, 4) in bytes.
inline constexpr Color Color::yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
inline constexpr Color Color::cyan{0, 1, 1, 1};
inline constexpr Color Color::magenta{1, 0, 1, 1};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1};

constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(const Color& x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
constexpr Color operator*(float d, const Color& x) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
constexpr Color operator/(const Color& x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
constexpr Color& operator+=(Color& x, const Color& y) { return x = x + y; }
constexpr Color& operator-=(Color& x, const Color& y) { return x = x - y; }
constexpr Color& operator*=(Color& x, const Color& y) { return x = x * y; }
constexpr Color& operator*=(Color& x, float d) { return x = x * d; }
// Approximate, like vectors: the RGBA difference is shorter than 1e-5.
constexpr bool operator==(const Color& x, const Color& y) { return static_cast<Vector4>(x) == static_cast<Vector4>(y); }

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
      : r(r_), g(g_), b(b_), a(a_) {}
  Color32(const Color& c);  // NOLINT: implicit both ways like the engine's
  constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

  // Channels interpolate in float and round.
  static Color32 Lerp(const Color32& x, const Color32& y, float t);
  static Color32 LerpUnclamped(const Color32& x, const Color32& y, float t);
};

constexpr bool operator==(const Color32& x, const Color32& y) {
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

namespace detail {
inline std::uint8_t ToByte(float channel) {
  if (!(channel > 0.0f)) return 0;  // also NaN
  return static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(channel) * 255.0f));
}
}  // namespace detail
inline Color32::Color32(const Color& c)
    : r(detail::ToByte(c.r)), g(detail::ToByte(c.g)), b(detail::ToByte(c.b)), a(detail::ToByte(c.a)) {}

// "RRGGBB" (opaque) or "RRGGBBAA", optional leading '#', either case. Anything else: nullopt.
std::optional<Color32> ParseHexColor(std::string_view text);
// Upper-case hex without '#'.
std::string ToHexRGB(const Color32& c);
std::string ToHexRGBA(const Color32& c);

}  // namespace plat
