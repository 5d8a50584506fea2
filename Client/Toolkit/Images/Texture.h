#pragma once
// A texture the toolkit's image functions read, write and mirror: 8-bit RGB or RGBA pixels,
// rows from the bottom as the renderer takes them. Apply hands the pixels to the renderer (here
// it counts the uploads); a texture marked unreadable keeps no pixels for scripts.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Platform/Math/Color.h"
#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/TypeBuilder.h"

namespace Client {

class Texture : public plat::Object {
  PLAT_TYPE(Texture, plat::Object, "Client.Texture")

 public:
  enum class Format : std::int32_t { RGB24 = 3, RGBA32 = 4 };

  // Sides and pixel count a decoded image may have; a header claiming more is refused before
  // anything is allocated.
  static constexpr int kMaxSide = 16384;
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

  static void Reflect(plat::TypeBuilder<Texture>& t);
  Texture(int width, int height, Format format = Format::RGBA32, bool mipChain = false);

  int width() const { return width_; }
  int height() const { return height_; }
  Format format() const { return format_; }
  int channels() const { return static_cast<int>(format_); }
  bool mipChain() const { return mipChain_; }
  bool isReadable() const { return readable_; }
  int applyCount() const { return applied_; }

  // Pixel (x, y), y from the bottom row; alpha 255 for RGB textures.
  plat::Color32 GetPixel32(int x, int y) const;
  void SetPixel32(int x, int y, plat::Color32 c);
  std::span<std::uint8_t> pixels() { return pixels_; }
  std::span<const std::uint8_t> pixels() const { return pixels_; }

  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
  // Decodes PNG (giving RGBA32) or JPEG (giving RGB24) data and takes its size; false with the
  // reason in `error`, the texture unchanged, for anything else.
  bool LoadImage(std::span<const std::uint8_t> data, bool markNonReadable, std::string* error = nullptr);
  // Throw std::runtime_error for an unreadable texture or an encoder failure.
  std::vector<std::uint8_t> EncodeToPNG() const;
  std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

 private:
  void CheckReadable() const;

  int width_, height_;
  Format format_;
  bool mipChain_;
  bool readable_ = true;
  int applied_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace Client
