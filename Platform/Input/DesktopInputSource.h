#pragma once
// The client's source on a desktop: a mouse and no touch screen. The host is headless, so the
// state changes only when something feeds it (a window layer, a tool); fed changes show from the
// next frame on. Main thread only.
#include "Platform/Input/IInputSource.h"

namespace plat {

class DesktopInputSource final : public IInputSource {
 public:
  void MoveMouse(Vector2 position) { mouse_ = position; }
  // Buttons 0 (left), 1 (right), 2 (middle); others are ignored.
  void SetMouseButton(int button, bool held);
  // Adds to the wheel movement reported with the next frame.
  void Scroll(Vector2 delta) { scroll_ += delta; }

  void ReadFrame(InputFrame& frame) override;

 private:
  Vector2 mouse_;
  Vector2 scroll_;
  bool buttons_[InputFrame::kMouseButtons] = {false, false, false};
};

}  // namespace plat
