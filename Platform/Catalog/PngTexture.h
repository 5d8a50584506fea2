#pragma once
// The catalog's "image" entries: PNG data decoded into an RGBA32 texture.
#include <memory>
#include <string_view>

#include "Platform/Render/Texture.h"

namespace plat {

// Throws std::runtime_error with libpng's reason for data that is not a readable PNG, or for a
// side outside 1 .. Texture::kMaxSide.
std::shared_ptr<Texture> DecodePngTexture(std::string_view bytes);

}  // namespace plat
