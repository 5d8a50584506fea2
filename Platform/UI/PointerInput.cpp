#include "Platform/UI/PointerInput.h"

#include "Platform/Input/Input.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/ExecuteEvents.h"

namespace plat::detail {

void PointerInput::Process(EventSystem& es) {
  const Vector2 pos = Input::mousePosition();
  data_.eventSystem = &es;
  data_.delta = pos - data_.position;
  data_.position = pos;
  if (Input::GetMouseButtonDown(0)) {
    RaycastUnderPointer(es);
    Press(es);
  } else if (Input::GetMouseButtonUp(0)) {
    RaycastUnderPointer(es);
    Release();
  } else if (Input::GetMouseButton(0)) {
    Drag(es);
  }
}

void PointerInput::RaycastUnderPointer(EventSystem& es) {
  es.RaycastAll(data_.position, hits_);
  data_.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
}

void PointerInput::Press(EventSystem& es) {
  GameObject* over = data_.pointerCurrentRaycast.gameObject.get();
  data_.used = false;
  data_.eligibleForClick = true;
  data_.delta = {};
  data_.dragging = false;
  data_.pressPosition = data_.position;
  data_.pointerPressRaycast = data_.pointerCurrentRaycast;
  // Pressing what cannot be selected drops the selection; a selectable selects itself.
  if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != es.currentSelectedGameObject())
    es.SetSelectedGameObject(nullptr);
  GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, data_);
  if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  data_.pointerPress = MakeWeak(press);
  data_.rawPointerPress = MakeWeak(over);
  GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
  data_.pointerDrag = MakeWeak(drag);
  if (drag) ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, data_);
}

void PointerInput::Release() {
  GameObject* over = data_.pointerCurrentRaycast.gameObject.get();
  ExecuteEvents::Execute<IPointerUpHandler>(data_.pointerPress, data_);
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  GameObject* press = data_.pointerPress.get();
  if (press && press == clickHandler && data_.eligibleForClick)
    ExecuteEvents::Execute<IPointerClickHandler>(press, data_);
  if (data_.dragging) ExecuteEvents::Execute<IEndDragHandler>(data_.pointerDrag, data_);
  data_.eligibleForClick = false;
  data_.dragging = false;
  data_.pointerPress = {};
  data_.rawPointerPress = {};
  data_.pointerDrag = {};
}

void PointerInput::Drag(const EventSystem& es) {
  if (!data_.pointerDrag) return;
  const bool moving = data_.delta.sqrMagnitude() > 0.0f;
  if (!moving) return;
  if (!data_.dragging) {
    const float t = static_cast<float>(es.pixelDragThreshold);
    if ((data_.position - data_.pressPosition).sqrMagnitude() < t * t) return;
    ExecuteEvents::Execute<IBeginDragHandler>(data_.pointerDrag, data_);
    data_.dragging = true;
  }
  // A drag takes the press over: the pressed object is released and will not be clicked.
  if (data_.pointerPress.get() != data_.pointerDrag.get()) {
    ExecuteEvents::Execute<IPointerUpHandler>(data_.pointerPress, data_);
    data_.eligibleForClick = false;
    data_.pointerPress = {};
    data_.rawPointerPress = {};
  }
  ExecuteEvents::Execute<IDragHandler>(data_.pointerDrag, data_);
}

}  // namespace plat::detail
