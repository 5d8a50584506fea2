#pragma once
// What an input source reports for one frame.
#include <vector>

#include "Platform/Input/Touch.h"

namespace plat {

// The keys the client reads. Escape is also the phone's back key.
enum class KeyCode { Escape = 0, Return, Backspace, Tab };

struct InputFrame {
  static constexpr int kKeys = 4;
  static constexpr int kMouseButtons = 3;  // left, right, middle

  // In a stable order: a finger keeps its index while it stays down.
  std::vector<Touch> touches;
  Vector2 mousePosition;
  bool mouseButtons[kMouseButtons] = {false, false, false};  // held
  Vector2 mouseScrollDelta;
  bool keys[kKeys] = {false, false, false, false};  // held, by KeyCode
};

}  // namespace plat
