#pragma once
// A text or byte asset: the file's bytes as they are.
#include <string>
#include <string_view>

namespace plat {

struct TextAsset {
  std::string name;   // the content key
  std::string bytes;
  std::string_view text() const { return bytes; }
};

}  // namespace plat
