/*
 * Keeps the mouse state it is fed and copies it into each frame; position and buttons persist,
 * while scroll accumulates until one read takes it.
 */
#include "Platform/Input/DesktopInputSource.h"

namespace plat {

void DesktopInputSource::SetMouseButton(int button, bool held) {
  if (button >= 0 && button < InputFrame::kMouseButtons) buttons_[button] = held;
}

void DesktopInputSource::ReadFrame(InputFrame& frame) {
  frame.touches.clear();
  frame.mousePosition = mouse_;
  for (int i = 0; i < InputFrame::kMouseButtons; ++i) frame.mouseButtons[i] = buttons_[i];
  frame.mouseScrollDelta = scroll_;
  scroll_ = {};
}

}  // namespace plat
