#include "Tavorine/Services/Data/Service/FileSource.h"

#include <fstream>
#include <iterator>

namespace Tavorine {

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace Tavorine
