#include "Platform/Catalog/PngTexture.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace plat {

std::shared_ptr<Texture> DecodePngTexture(std::string_view bytes) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size()))
    throw std::runtime_error(std::string("not a readable PNG: ") + img.message);
  img.format = PNG_FORMAT_RGBA;
  // Bounded before allocating: a header can claim any size.
  constexpr png_uint_32 kMaxSide = Texture::kMaxSide;
  if (img.width == 0 || img.height == 0 || img.width > kMaxSide || img.height > kMaxSide) {
    png_image_free(&img);
    throw std::runtime_error("PNG of " + std::to_string(img.width) + "x" + std::to_string(img.height) +
                             " pixels is out of range");
  }
  auto t = std::make_shared<Texture>(static_cast<int>(img.width), static_cast<int>(img.height));
  // A negative stride stores the rows from the bottom, as the texture keeps them.
  const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(img));
  if (!png_image_finish_read(&img, nullptr, t->GetRawTextureData().data(), stride, nullptr))
    throw std::runtime_error(std::string("PNG data is damaged: ") + img.message);
  return t;
}

}  // namespace plat
