#pragma once
// Names of the 32 object layers. Layers 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water" and 5 "UI" are built in; the others are named by the application.
#include <initializer_list>
#include <string>
#include <string_view>

namespace plat {

class Layers {
 public:
  static constexpr int kCount = 32;
  // -1 when no layer has the name.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed or invalid layer.
  static std::string LayerToName(int layer);
  // Names a user layer (6..31); false for a built-in or invalid one.
  static bool SetName(int layer, std::string name);
  // Bit mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
  static void ResetNames();
};

}  // namespace plat
