#pragma once
// Layer masks for ray casts and cameras: bit n stands for layer n (names from the scene runtime).
#include <string>
#include <string_view>

#include "Platform/Scene/Layers.h"

namespace plat {

class LayerMask {
 public:
  // -1 when no layer has the name.
  static int NameToLayer(std::string_view name) { return Layers::NameToLayer(name); }
  static std::string LayerToName(int layer) { return Layers::LayerToName(layer); }
  // GetMask("Water", "UI"); unknown names add nothing.
  template <class... Names>
  static int GetMask(const Names&... names) {
    return Layers::GetMask({std::string_view(names)...});
  }
};

}  // namespace plat
