/*
 * Turns polled mouse state into pointer events for scene objects. Each Process call refreshes
 * position and hit, sends enter and exit events, then handles a press, a release or a held button.
 * The shared data_ carries the pressed, dragged and entered objects from one call to the next, and
 * handlers receive that same record.
 */
#include "Platform/UI/PointerInput.h"

#include "Platform/Input/Input.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/ExecuteEvents.h"

namespace plat::detail {

void PointerInput::Process(EventSystem& es) {
  const Vector2 pos = Input::mousePosition();
  data_.eventSystem = &es;
  // Must come before the position is overwritten, as it needs the previous one.
  data_.delta = pos - data_.position;
  data_.position = pos;
  data_.scrollDelta = Input::mouseScrollDelta();
  const bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);
  const bool scrolled = data_.scrollDelta.sqrMagnitude() > 0.0f;
  // Ray casts only when something may have changed under the pointer.
  if (down || up || scrolled || data_.delta.sqrMagnitude() > 0.0f || !entered_) {
    RaycastUnderPointer(es);
    entered_ = true;
    EnterAndExit(data_.pointerCurrentRaycast.gameObject.get());
  }
  if (down) {
    Press(es);
  } else if (up) {
    Release();
  } else if (Input::GetMouseButton(0)) {
    Drag(es);
  }
  // The scroll event is offered from the object under the pointer upwards through its parents.
  if (scrolled) ExecuteEvents::ExecuteHierarchy<IScrollHandler>(data_.pointerCurrentRaycast.gameObject.get(), data_);
}

namespace {
GameObject* ParentOf(GameObject* g) {
  Transform* p = g ? g->transform().parent() : nullptr;
  return p ? p->gameObject() : nullptr;
}
bool IsAncestorOrSelf(GameObject* a, GameObject* g) {
  for (; g; g = ParentOf(g))
    if (g == a) return true;
  return false;
}
}  // namespace

void PointerInput::EnterAndExit(GameObject* now) {
  // If A and B share a panel, moving from A to B exits A and enters B, while the panel gets
  // neither event. Moving to nothing finds no common object, so the whole old chain exits.
  GameObject* was = data_.pointerEnter.get();
  if (was == now) return;
  // The nearest object that contains both stays entered; below it the old chain exits and the
  // new chain enters.
  GameObject* common = was;
  while (common && !IsAncestorOrSelf(common, now)) common = ParentOf(common);
  for (GameObject* g = was; g && g != common; g = ParentOf(g)) ExecuteEvents::Execute<IPointerExitHandler>(g, data_);
  // Changed between the two loops: exit handlers still see the old object, enter handlers the new
  // one.
  data_.pointerEnter = MakeWeak(now);
  for (GameObject* g = now; g && g != common; g = ParentOf(g)) ExecuteEvents::Execute<IPointerEnterHandler>(g, data_);
}

void PointerInput::RaycastUnderPointer(EventSystem& es) {
  es.RaycastAll(data_.position, hits_);
  // The first hit counts as the one under the pointer; no hits leave an empty result.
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
  // An object that handles clicks but not pointer down still becomes the pressed object, so
  // Release can click it.
  if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  data_.pointerPress = MakeWeak(press);
  data_.rawPointerPress = MakeWeak(over);
  GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
  data_.pointerDrag = MakeWeak(drag);
  // The drag target is only told that a drag may follow; dragging starts in Drag.
  if (drag) ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, data_);
}

void PointerInput::Release() {
  GameObject* over = data_.pointerCurrentRaycast.gameObject.get();
  // Goes to the object that was pressed, even when the pointer has since moved off it.
  ExecuteEvents::Execute<IPointerUpHandler>(data_.pointerPress, data_);
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  GameObject* press = data_.pointerPress.get();
  // A click needs press and release to resolve to the same object.
  if (press && press == clickHandler && data_.eligibleForClick) {
    ++data_.clickCount;
    ExecuteEvents::Execute<IPointerClickHandler>(press, data_);
  }
  if (data_.dragging) {
    // The drop reaches the object under the pointer before the dragged object hears that the drag
    // ended. The fields are cleared afterwards, so both handlers can still read them.
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, data_);
    ExecuteEvents::Execute<IEndDragHandler>(data_.pointerDrag, data_);
  }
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
    // Compares squares to avoid a root. With a threshold of 10, a move of (6, 7) gives 85 and
    // waits, while (6, 8) gives 100 and begins the drag.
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
