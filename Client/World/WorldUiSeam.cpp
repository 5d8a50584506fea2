/*
 * Answers pop-up and selected-button queries from the live UI manager and event system, through
 * one shared instance that Current returns and Install swaps.
 */
#include "Client/World/WorldUiSeam.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Selectable.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IUIManager.h"

namespace Client {

namespace {
std::shared_ptr<WorldUiSeam>& Slot() {
  static std::shared_ptr<WorldUiSeam> seam = std::make_shared<WorldUiSeam>();
  return seam;
}
}  // namespace

bool WorldUiSeam::IsHasPopView() {
  auto ui = Tavorine::CoreUtils::uiManager();
  return ui && ui->IsHasPopView();
}

// A missing event system, selection or button component leaves present false and name empty.
SelectedButton WorldUiSeam::GetSelectedButton() {
  SelectedButton out;
  plat::EventSystem* es = plat::EventSystem::current();
  plat::GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
  const plat::Button* button = selected ? selected->GetComponent<plat::Button>() : nullptr;
  if (!button) return out;
  out.present = true;
  out.name = selected->name();
  out.interactable = button->interactable;
  return out;
}

WorldUiSeam& WorldUiSeam::Current() { return *Slot(); }
// The slot drops its hold on the previous seam, so a reference from Current must not be kept
// across this call.
void WorldUiSeam::Install(std::shared_ptr<WorldUiSeam> seam) {
  Slot() = seam ? std::move(seam) : std::make_shared<WorldUiSeam>();
}

}  // namespace Client
