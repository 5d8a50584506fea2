#pragma once
// An image asset decoded to 8-bit RGBA, rows from the top.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct Texture2D {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4

  // Throws std::runtime_error with libpng's reason for data that is not a readable PNG.
  static Texture2D DecodePng(std::string_view bytes);
};

}  // namespace plat
