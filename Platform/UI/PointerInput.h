#pragma once
// Turns the primary pointer of Platform/Input into interface events, one frame at a time:
// a press goes to the pointer-down handler of the topmost object (bubbling up; without one, to
// the click handler), deselects when the pressed object cannot be selected, and marks the drag
// handler; holding and moving past the drag threshold begins the drag; the release sends pointer
// up, a click when it ends over the pressed object's click handler, a drop on the object under
// it and the drag's end. Objects the pointer moves onto and off get enter and exit (the objects
// that contain both positions get neither); the wheel scrolls the topmost scroll handler.
#include <vector>

#include "Platform/UI/EventData.h"

namespace plat {
class EventSystem;
class GameObject;
}

namespace plat::detail {

class PointerInput {
 public:
  void Process(EventSystem& es);
  const PointerEventData& data() const { return data_; }

 private:
  void Press(EventSystem& es);
  void Release();
  void Drag(const EventSystem& es);
  void RaycastUnderPointer(EventSystem& es);
  void EnterAndExit(GameObject* now);

  PointerEventData data_;
  std::vector<RaycastResult> hits_;
  bool entered_ = false;
};

}  // namespace plat::detail
