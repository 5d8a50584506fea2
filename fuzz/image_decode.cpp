// libFuzzer harness of image decoding (PNG through libpng, JPEG through libjpeg-turbo): any bytes
// either decode to a texture of a bounded size whose PNG form decodes back to the same pixels, or
// are refused leaving the texture as it was.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "Client/Toolkit/Images/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Client::Texture t(2, 2);
  std::string why;
  if (!t.LoadImage(std::span<const std::uint8_t>(data, size), false, &why)) {
    if (why.empty() || t.width() != 2 || t.height() != 2) std::abort();
    return 0;
  }
  const std::int64_t w = t.width(), h = t.height();
  if (w <= 0 || h <= 0 || w > Client::Texture::kMaxSide || h > Client::Texture::kMaxSide ||
      w * h > Client::Texture::kMaxPixels)
    std::abort();
  if (t.pixels().size() != static_cast<std::size_t>(w * h * t.channels())) std::abort();
  if (w * h <= 65536) {
    const auto png = t.EncodeToPNG();
    Client::Texture back(2, 2);
    if (!back.LoadImage(png, false)) std::abort();
    for (int y = 0; y < h; y += 7)
      for (int x = 0; x < w; x += 5)
        if (!(back.GetPixel32(x, y) == t.GetPixel32(x, y))) std::abort();
  }
  return 0;
}
