/*
 * Keeps the list of enabled event systems, holds the selected object and drives input delivery
 * once per frame. Enabling appends a system to the shared list, disabling or destroying removes
 * it, and current() returns the first active entry. Process lets the pointer input deliver its
 * events first, then sends update-selected, submit and cancel to whatever is selected by that
 * point.
 */
#include "Platform/UI/EventSystem.h"

#include <algorithm>

#include "Platform/Base/Console.h"
#include "Platform/Input/Input.h"
#include "Platform/Scene/Time.h"
#include "Platform/UI/ExecuteEvents.h"
#include "Platform/UI/GraphicRaycast.h"
#include "Platform/UI/PointerInput.h"

namespace plat {
namespace {

std::vector<EventSystem*>& List() {
  static std::vector<EventSystem*> l;
  return l;
}

}  // namespace

EventSystem::EventSystem() : pointer_(std::make_unique<detail::PointerInput>()) {}

// The copy gets its own pointer state and starts unlisted with no selection, since those members
// are not copied.
EventSystem::EventSystem(const EventSystem& o)
    : Behaviour(o),
      pixelDragThreshold(o.pixelDragThreshold),
      sendNavigationEvents(o.sendNavigationEvents),
      pointer_(std::make_unique<detail::PointerInput>()) {}

EventSystem::~EventSystem() {
  // The list holds raw pointers, so an entry must not outlive its object.
  if (listed_) std::erase(List(), this);
}

EventSystem* EventSystem::current() {
  for (EventSystem* e : List())
    if (e->isActiveAndEnabled()) return e;
  return nullptr;
}

void EventSystem::OnEnable() {
  if (!listed_) List().push_back(this);
  listed_ = true;
}

void EventSystem::OnDisable() {
  if (listed_) std::erase(List(), this);
  listed_ = false;
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  if (selecting_) {
    Console::Error("SetSelectedGameObject(" + (selected ? selected->name() : std::string("null")) +
                   ") refused: a selection change is being delivered");
    return;
  }
  if (selected == selected_.get()) return;
  selecting_ = true;
  BaseEventData data;
  data.eventSystem = this;
  ExecuteEvents::Execute<IDeselectHandler>(selected_, data);
  // Changed between the two deliveries: deselect handlers still see the old object as current,
  // select handlers see the new one.
  selected_ = MakeWeak(selected);
  ExecuteEvents::Execute<ISelectHandler>(selected, data);
  selecting_ = false;
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) const {
  detail::RaycastGraphics(screenPoint, out);
}

void EventSystem::Process() {
  const int frame = Time::frameCount();
  if (processedFrame_ == frame || !isActiveAndEnabled()) return;
  // Recorded before anything is delivered, so a handler that calls Process again returns at once.
  processedFrame_ = frame;
  pointer_->Process(*this);
  GameObject* sel = selected_.get();
  if (!sel) return;
  BaseEventData data;
  data.eventSystem = this;
  ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, data);
  if (!sendNavigationEvents) return;
  // Reads selected_ again instead of using sel, because the handlers just run may have moved the
  // selection.
  if (Input::GetKeyDown(KeyCode::Return)) ExecuteEvents::Execute<ISubmitHandler>(selected_, data);
  if (Input::GetKeyDown(KeyCode::Escape)) ExecuteEvents::Execute<ICancelHandler>(selected_, data);
}

const PointerEventData& EventSystem::pointerEventData() const { return pointer_->data(); }

}  // namespace plat
