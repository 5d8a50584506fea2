#pragma once
// Input for tests: a queue of frames, one taken per engine frame. Fingers are given by id and
// position only; their phases follow from the frame before (new: Began, moved: Moved, same place:
// Stationary) and a finger missing from a frame is reported once more as Ended where it was.
// With the queue empty nothing changes: fingers stay down where they are, the mouse stays.
#include <cstddef>
#include <deque>
#include <vector>

#include "Platform/Input/IInputSource.h"

namespace plat {

class ScriptedInputSource final : public IInputSource {
 public:
  struct Finger {
    int id = 0;
    Vector2 position;
  };
  struct Frame {
    std::vector<Finger> fingers;
    Vector2 mousePosition;
    bool mouseButtons[InputFrame::kMouseButtons] = {false, false, false};
    Vector2 mouseScrollDelta;
    bool keys[InputFrame::kKeys] = {false, false, false, false};  // held in this frame
  };

  void Push(Frame frame) { queue_.push_back(std::move(frame)); }
  // A frame with these fingers down and the mouse as it was, its buttons up.
  void PushTouches(std::vector<Finger> fingers);
  // A frame without fingers, the left button held or not.
  void PushMouse(Vector2 position, bool leftHeld, Vector2 scroll = {});
  // A frame with the mouse as it was and `key` held (released in the frame after, unless held again).
  void PushKey(KeyCode key);
  // Frames with nothing down.
  void PushIdle(int frames = 1);
  std::size_t pending() const { return queue_.size(); }

  void ReadFrame(InputFrame& frame) override;

 private:
  std::deque<Frame> queue_;
  std::vector<Touch> down_;  // fingers down after the last frame read, in report order
  Vector2 mouse_;
  bool buttons_[InputFrame::kMouseButtons] = {false, false, false};
};

}  // namespace plat
