#include "Client/World/WorldUiSeam.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/UI/EventSystem.h"

namespace Client {

namespace {
std::shared_ptr<WorldUiSeam>& Slot() {
  static std::shared_ptr<WorldUiSeam> seam = std::make_shared<WorldUiSeam>();
  return seam;
}
}  // namespace

SelectedButton WorldUiSeam::GetSelectedButton() {
  SelectedButton out;
  plat::EventSystem* es = plat::EventSystem::current();
  plat::GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
  if (!selected || !selected->GetComponent("Platform.Button")) return out;
  out.present = true;
  out.name = selected->name();
  return out;
}

WorldUiSeam& WorldUiSeam::Current() { return *Slot(); }
void WorldUiSeam::Install(std::shared_ptr<WorldUiSeam> seam) {
  Slot() = seam ? std::move(seam) : std::make_shared<WorldUiSeam>();
}

}  // namespace Client
