#pragma once
// How a data module reads a packaged file: the asset module's LoadFile(path, readHotfix), which
// lets a hot-fix copy replace the packaged one. An empty result means the file was not there.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tavorine {

using FileLoader = std::function<std::vector<std::uint8_t>(const std::string& path, bool readHotfix)>;

// Reads the whole file from the file system (empty when it cannot); no hot-fix lookup.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

}  // namespace Tavorine
