#pragma once
// The interface's event system: the selected object, the ray cast of interface objects under a
// point, and the delivery of the primary pointer's events (enter, exit, down, up, click, drag,
// drop, scroll) to the handlers of the topmost object under it, bubbling up to its ancestors.
// The selected object gets update-selected every frame, submit on Return and cancel on Escape.
//
// Pointer events are delivered once per frame, by the event system's Update or earlier when
// Process is called first (code that needs them delivered before its own pass of the frame).
#include <memory>
#include <vector>

#include "Platform/Math/Vector2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/UI/EventData.h"

namespace plat {

namespace detail {
class PointerInput;
}

class EventSystem final : public Behaviour {
  PLAT_COMPONENT(EventSystem, Behaviour, "Platform.EventSystem")

 public:
  EventSystem();
  EventSystem(const EventSystem& o);
  ~EventSystem() override;

  // The first enabled event system, in the order they were enabled; null when there is none.
  static EventSystem* current();

  // Pixels the pointer must travel from the press before a drag begins.
  int pixelDragThreshold = 10;
  // Submit and cancel from the keyboard.
  bool sendNavigationEvents = true;

  // Null when nothing is selected (or the selected object was destroyed).
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // Sends deselect to the old object and select to the new one. A call made while a selection
  // change is being delivered is refused (logged).
  void SetSelectedGameObject(GameObject* selected);

  // Topmost first; see GraphicRaycast.h for the order. Fills `out` (cleared first).
  void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) const;
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& out) const {
    RaycastAll(eventData.position, out);
  }

  // Delivers this frame's pointer events; does nothing more in the same frame.
  void Process();
  // The primary pointer's event data (what handlers received last).
  const PointerEventData& pointerEventData() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override { Process(); }

 private:
  Weak<GameObject> selected_;
  bool selecting_ = false;
  bool listed_ = false;
  int processedFrame_ = -1;
  std::unique_ptr<detail::PointerInput> pointer_;
};

}  // namespace plat

#include "Platform/Scene/GameObject.h"
