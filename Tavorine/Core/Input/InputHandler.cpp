/*
 * Keeps the newest catcher in a weak slot and raises the input module's flag on both press and
 * release.
 */
#include "Tavorine/Core/Input/InputHandler.h"

#include "Tavorine/Core/Input/InputManager.h"

namespace Tavorine {
namespace {

plat::Weak<InputHandler>& Slot() {
  static plat::Weak<InputHandler> s;
  return s;
}

}  // namespace

InputHandler* InputHandler::Instance() { return Slot().get(); }

void InputHandler::Awake() { Slot() = plat::MakeWeak(this); }

void InputHandler::OnDestroy() {
  // A newer catcher may already hold the slot, so only the current holder clears it.
  if (Slot().RawUnchecked() == this) Slot() = {};
}

void InputHandler::OnPointerDown(plat::PointerEventData&) { InputManager::IsBgActived = true; }

void InputHandler::OnPointerUp(plat::PointerEventData&) { InputManager::IsBgActived = true; }

}  // namespace Tavorine
