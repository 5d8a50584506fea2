#pragma once
// SHA-256 as lower-case hex, the form catalog files carry.
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

std::string Sha256Hex(std::string_view bytes);
// Streams the file; throws std::runtime_error when it cannot be read.
std::string Sha256HexOfFile(const std::filesystem::path& file);

}  // namespace plat
