#pragma once
// What an input source reports for one frame.
#include <vector>

#include "Platform/Input/Touch.h"

namespace plat {

struct InputFrame {
  static constexpr int kMouseButtons = 3;  // left, right, middle

  // In a stable order: a finger keeps its index while it stays down.
  std::vector<Touch> touches;
  Vector2 mousePosition;
  bool mouseButtons[kMouseButtons] = {false, false, false};  // held
  Vector2 mouseScrollDelta;
};

}  // namespace plat
