#pragma once
// The built-in template "InputBg": a full-screen, invisible interface graphic on a canvas of its
// own at the very back, carrying the background catcher. Content normally places one under
// "UIRoot"; this one stands in when it does not.
#include <string_view>

#include "Platform/Scene/Prefab.h"

namespace Tavorine {

struct InputBackground {
  static constexpr std::string_view kTemplateName = "InputBg";
  static constexpr int kSortingOrder = -32768;  // behind every other canvas

  static plat::Prefab Build();
};

}  // namespace Tavorine
