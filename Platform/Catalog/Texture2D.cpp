/*
 * Decodes a PNG in memory to RGBA with libpng's simplified API: the header is read first, the
 * sides are checked, and only then are the pixels allocated and filled.
 */
#include "Platform/Catalog/Texture2D.h"

#include <png.h>

#include <stdexcept>

namespace plat {

Texture2D Texture2D::DecodePng(std::string_view bytes) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size()))
    throw std::runtime_error(std::string("not a readable PNG: ") + img.message);
  // PNG_IMAGE_SIZE below depends on this format: 2x3 pixels take 2 * 3 * 4 = 24 bytes.
  img.format = PNG_FORMAT_RGBA;
  // Bounded before allocating: a header can claim any size.
  constexpr png_uint_32 kMaxSide = 16384;
  if (img.width == 0 || img.height == 0 || img.width > kMaxSide || img.height > kMaxSide) {
    png_image_free(&img);
    throw std::runtime_error("PNG of " + std::to_string(img.width) + "x" + std::to_string(img.height) +
                             " pixels is out of range");
  }
  Texture2D t;
  t.width = static_cast<int>(img.width);
  t.height = static_cast<int>(img.height);
  t.pixels.resize(PNG_IMAGE_SIZE(img));
  // Stride 0 means packed rows, top row first.
  if (!png_image_finish_read(&img, nullptr, t.pixels.data(), 0, nullptr))
    throw std::runtime_error(std::string("PNG data is damaged: ") + img.message);
  return t;
}

}  // namespace plat
