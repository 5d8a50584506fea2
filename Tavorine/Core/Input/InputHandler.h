#pragma once
// The full-screen background catcher: the interface graphic at the very back, so it receives the
// pointer's down and up only when nothing of the interface above took them, that is when a press
// reached the world. It tells the input module through InputManager::IsBgActived.
#include "Platform/Scene/ComponentType.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/EventHandlers.h"

namespace Tavorine {

class InputHandler final : public plat::Behaviour, public plat::IPointerDownHandler, public plat::IPointerUpHandler {
  PLAT_COMPONENT(InputHandler, plat::Behaviour, "Tavorine.InputHandler")

 public:
  InputHandler() = default;
  InputHandler(const InputHandler& o) : plat::Behaviour(o) {}

  // The live catcher (the last one created), or null.
  static InputHandler* Instance();

  void Awake() override;
  void OnDestroy() override;
  void OnPointerDown(plat::PointerEventData& eventData) override;
  void OnPointerUp(plat::PointerEventData& eventData) override;
};

}  // namespace Tavorine
