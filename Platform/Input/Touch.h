#pragma once
// One finger on the screen during one frame. Positions are pixels from the bottom-left corner.
#include "Platform/Math/Vector2.h"

namespace plat {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the previous frame; zero in the frame it began
  TouchPhase phase = TouchPhase::Began;

  // Still on the screen (a finger is reported once more in the frame it lifts).
  bool down() const { return phase != TouchPhase::Ended && phase != TouchPhase::Canceled; }
};

}  // namespace plat
