#pragma once
// A texture the renderer samples: 8-bit texels, one channel (Alpha8) or four (RGBA32), rows from
// the bottom. Writes change the texels kept here; Apply hands them to the renderer, which here
// only counts the uploads, so callers can keep to one upload per frame.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Platform/Math/Color.h"
#include "Platform/Runtime/Object.h"

namespace plat {

enum class TextureFormat : std::int32_t { Alpha8 = 1, RGBA32 = 4 };

class Texture : public Object {
  PLAT_TYPE(Texture, Object, "Platform.Texture")

 public:
  // Sides above this are refused (std::invalid_argument), as are sides below 1.
  static constexpr int kMaxSide = 16384;

  Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

  std::string name;
  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool mipChain() const { return mipChain_; }

  // Outside the texture a write is ignored and a read gives clear. Channels are clamped to
  // [0, 1] and rounded to 8 bits; an Alpha8 texture keeps alpha only (it reads back as white
  // with that alpha).
  void SetPixel(int x, int y, const Color& c);
  Color GetPixel(int x, int y) const;
  // The same, in 8 bits (alpha only for Alpha8).
  std::uint8_t GetAlpha8(int x, int y) const;
  // Every texel of the rectangle [x, x + w) x [y, y + h), clipped to the texture.
  void FillRect(int x, int y, int w, int h, const Color& c);
  // The texels, row by row from the bottom, channels per texel as the format says.
  std::span<std::uint8_t> GetRawTextureData() { return texels_; }
  std::span<const std::uint8_t> GetRawTextureData() const { return texels_; }

  // Uploads the texels to the renderer.
  void Apply() { ++uploads_; }
  std::int64_t uploadCount() const { return uploads_; }

 private:
  int channels() const { return static_cast<int>(format_); }

  int width_, height_;
  TextureFormat format_;
  bool mipChain_;
  std::int64_t uploads_ = 0;
  std::vector<std::uint8_t> texels_;
};

}  // namespace plat
