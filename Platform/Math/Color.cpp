/*
 * Converts colours between RGB and HSV, blends 8-bit colours and reads and writes hex strings.
 * Byte blends widen to float, interpolate and return through the Color32 constructor, so an
 * unclamped blend still saturates at 0 and 255. Hue runs from 0 to 1 over six sectors, and HSV
 * carries no alpha.
 */
#include "Platform/Math/Color.h"
#include "Platform/Base/Hex.h"

namespace plat {
namespace {

void PutByte(std::string& out, std::uint8_t v) { hex::AppendByte(out, v, hex::Case::Upper); }

}  // namespace

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
  float mx = c.maxColorComponent();
  float mn = Mathf::Min(Mathf::Min(c.r, c.g), c.b);
  float d = mx - mn;
  v = mx;
  s = mx > 0.0f ? d / mx : 0.0f;
  // Greys have no hue; leaving here also avoids dividing by a zero d.
  if (d <= 0.0f) {
    h = 0.0f;
    return;
  }
  float hh;
  // The largest channel sets the base sector 0, 2 or 4, and ties go to red, then green. Pure blue
  // gives 4 + 0, a hue of 4/6.
  if (mx == c.r)
    hh = (c.g - c.b) / d;
  else if (mx == c.g)
    hh = 2.0f + (c.b - c.r) / d;
  else
    hh = 4.0f + (c.r - c.g) / d;
  hh /= 6.0f;
  // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.083, which wraps to about 0.917.
  if (hh < 0.0f) hh += 1.0f;
  h = hh;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
  if (s <= 0.0f) {
    Color c{v, v, v, 1.0f};
    return hdr ? c : Color{Mathf::Clamp01(v), Mathf::Clamp01(v), Mathf::Clamp01(v), 1.0f};
  }
  float hh = Mathf::Repeat(h, 1.0f) * 6.0f;
  int sector = static_cast<int>(std::floor(hh));
  float f = hh - static_cast<float>(sector);
  float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
  Color c;
  // A tiny negative hue such as -1e-9 rounds up to 1 in Repeat and yields sector 6; the modulo
  // brings it back to red.
  switch (sector % 6) {
    case 0:
      c = {v, t, p, 1.0f};
      break;
    case 1:
      c = {q, v, p, 1.0f};
      break;
    case 2:
      c = {p, v, t, 1.0f};
      break;
    case 3:
      c = {p, q, v, 1.0f};
      break;
    case 4:
      c = {t, p, v, 1.0f};
      break;
    default:
      c = {v, p, q, 1.0f};
      break;
  }
  if (!hdr) c = {Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), 1.0f};
  return c;
}

Color32 Color32::LerpUnclamped(const Color32& x, const Color32& y, float t) {
  return Color32(Color::LerpUnclamped(Color(x), Color(y), t));
}

Color32 Color32::Lerp(const Color32& x, const Color32& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

std::optional<Color32> ParseHexColor(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  // Alpha is preset because the six-digit form never writes the fourth byte.
  std::uint8_t bytes[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = hex::DigitValue(text[i]), lo = hex::DigitValue(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Color32{bytes[0], bytes[1], bytes[2], bytes[3]};
}

std::string ToHexRGB(const Color32& c) {
  std::string s;
  s.reserve(6);
  PutByte(s, c.r);
  PutByte(s, c.g);
  PutByte(s, c.b);
  return s;
}

std::string ToHexRGBA(const Color32& c) {
  std::string s = ToHexRGB(c);
  PutByte(s, c.a);
  return s;
}

}  // namespace plat
