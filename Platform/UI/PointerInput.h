#pragma once
// Turns the primary pointer of Platform/Input into interface events, one frame at a time:
// a press goes to the pointer-down handler of the topmost object (bubbling up; without one, to
// the click handler), deselects when the pressed object cannot be selected, and marks the drag
// handler; holding and moving past the drag threshold begins the drag; the release sends pointer
// up, a click when it ends over the pressed object's click handler, and the drag's end.
#include <vector>

#include "Platform/UI/EventData.h"

namespace plat {
class EventSystem;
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

  PointerEventData data_;
  std::vector<RaycastResult> hits_;
};

}  // namespace plat::detail
