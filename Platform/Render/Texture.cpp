/*
 * Stores texels in one row-major byte buffer and checks coordinates on single-texel access. A
 * texel starts at (y * width + x) * channels, where the channel count is the numeric value of the
 * format.
 */
#include "Platform/Render/Texture.h"

#include <algorithm>
#include <stdexcept>

namespace plat {

namespace {
// Goes through Color32 so that alpha-only writes are converted the same way as full colours.
std::uint8_t To8(float v) { return Color32(Color(v, v, v, v)).a; }
}  // namespace

Texture::Texture(int width, int height, TextureFormat format, bool mipChain)
    : width_(width), height_(height), format_(format), mipChain_(mipChain) {
  // Checked before the buffer is sized, so a negative side never turns into a huge std::size_t.
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    throw std::invalid_argument("Texture: size " + std::to_string(width) + " x " + std::to_string(height) +
                                " is outside 1 .. " + std::to_string(kMaxSide));
  texels_.assign(std::size_t(width) * std::size_t(height) * std::size_t(channels()), 0);
}

void Texture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &texels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * std::size_t(channels())];
  if (format_ == TextureFormat::Alpha8) {
    *p = To8(c.a);
    return;
  }
  const Color32 c8(c);
  p[0] = c8.r, p[1] = c8.g, p[2] = c8.b, p[3] = c8.a;
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear;
  const std::uint8_t* p =
      &texels_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * std::size_t(channels())];
  if (format_ == TextureFormat::Alpha8) return Color(1, 1, 1, float(*p) / 255.0f);
  return Color(Color32(p[0], p[1], p[2], p[3]));
}

std::uint8_t Texture::GetAlpha8(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::size_t i = (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * std::size_t(channels());
  // Alpha is the fourth byte of an RGBA32 texel.
  return format_ == TextureFormat::Alpha8 ? texels_[i] : texels_[i + 3];
}

void Texture::FillRect(int x, int y, int w, int h, const Color& c) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  // Added as long long because x + w can exceed int. With x = -2 and w = 5 on a width of 4, x0 is
  // 0 and x1 is 3, so three columns are filled.
  const int x1 = int(std::min<long long>((long long)x + w, width_));
  const int y1 = int(std::min<long long>((long long)y + h, height_));
  if (x0 >= x1 || y0 >= y1) return;
  if (format_ == TextureFormat::Alpha8) {
    const std::uint8_t a = To8(c.a);
    // One byte per texel makes the texel index the byte index, so a row is filled in one go.
    for (int j = y0; j < y1; ++j)
      std::fill_n(&texels_[std::size_t(j) * std::size_t(width_) + std::size_t(x0)], x1 - x0, a);
    return;
  }
  for (int j = y0; j < y1; ++j)
    for (int i = x0; i < x1; ++i) SetPixel(i, j, c);
}

}  // namespace plat
