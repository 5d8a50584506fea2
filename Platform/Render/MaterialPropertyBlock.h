#pragma once
// Per-renderer shader values laid over the renderer's material without making a material
// instance, so renderers that share a material keep sharing it. A renderer copies the block when
// it is set: changing the block afterwards changes nothing until it is set again.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Math/Color.h"

namespace plat {

class MaterialPropertyBlock {
 public:
  void SetFloat(std::string_view key, float v) { floats_.insert_or_assign(std::string(key), v); }
  void SetColor(std::string_view key, const Color& c) { colors_.insert_or_assign(std::string(key), c); }
  std::optional<float> GetFloat(std::string_view key) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? std::nullopt : std::optional<float>(it->second);
  }
  std::optional<Color> GetColor(std::string_view key) const {
    auto it = colors_.find(key);
    return it == colors_.end() ? std::nullopt : std::optional<Color>(it->second);
  }
  bool isEmpty() const { return floats_.empty() && colors_.empty(); }
  void Clear() { floats_.clear(), colors_.clear(); }

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace plat
