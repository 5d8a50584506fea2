// Whether the pointer is on the interface: the selected object, blocking names, ignored panels.
#include "Platform/Input/Input.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Graphic.h"
#include "Tavorine/Core/Input/BlockingNames.h"
#include "Tavorine/Core/Input/InputHandler.h"
#include "Tavorine/Core/Input/InputManager.h"

namespace Tavorine {

// Leaves the result in the shared hits_, so a caller reads it before the next query replaces it.
void InputManager::RaycastUI(plat::EventSystem& es) {
  es.RaycastAll(plat::Input::mousePosition(), hits_);
}

bool InputManager::IsTouchedUI() {
  ignoreUITouched_ = false;
  plat::EventSystem* es = plat::EventSystem::current();
  if (!es) return false;
  if (plat::GameObject* s = es->currentSelectedGameObject()) {
    // A press that reached the background catcher, or a selected object outside any canvas, is not
    // on the interface, whatever its name.
    if (IsBgActived || !s->GetComponentInParent<plat::Canvas>(true)) return false;
    if (!BlockingNames::IsBlocker(s->name())) {
      // Walks up from the selected object, so a listed panel covers everything inside it: with
      // "Bag" listed, a selected Bag/Row/Button matches at the third step.
      for (const plat::Transform* t = &s->transform(); t; t = t->parent())
        if (ignoreUITouchPanels_.contains(t->gameObject()->name())) {
          ignoreUITouched_ = true;
          return false;
        }
      return true;
    }
    RaycastUI(*es);
    names_.clear();
    for (const plat::RaycastResult& r : hits_) {
      const plat::GameObject* g = r.gameObject.get();
      // A hit whose object is gone keeps an empty name, because the blocker rules depend on the
      // number and position of the entries.
      names_.push_back(g ? std::string_view(g->name()) : std::string_view());
    }
    return BlockingNames::BlockerTouchesUI(s->name(), names_);
  }
  if (IsBgActived) return false;
  RaycastUI(*es);
  const InputHandler* bg = InputHandler::Instance();
  const plat::GameObject* bgObject = bg ? bg->gameObject() : nullptr;
  for (const plat::RaycastResult& r : hits_) {
    const plat::GameObject* g = r.gameObject.get();
    // The catcher fills the screen and would otherwise count as a hit everywhere.
    if (!g || g == bgObject) continue;
    const plat::Graphic* graphic = g->GetComponent<plat::Graphic>();
    if (graphic && graphic->isActiveAndEnabled()) {
      ignoreUITouched_ = true;
      return true;
    }
  }
  return false;
}

bool InputManager::IsTouchUIGiven(const std::vector<plat::Weak<plat::GameObject>>& objects) {
  plat::EventSystem* es = plat::EventSystem::current();
  if (!es) return false;
  RaycastUI(*es);
  for (const plat::RaycastResult& r : hits_) {
    const plat::GameObject* g = r.gameObject.get();
    if (!g) continue;
    // Matches the hit object itself, so a hit on a child of a listed object does not count.
    // Expired entries match nothing, as g is not null here.
    for (const auto& o : objects)
      if (o.get() == g) return true;
  }
  return false;
}

void InputManager::SetIgnoreUITouchPanels(const std::vector<std::string>& panelNames) {
  // Each call replaces the earlier list, and an empty one leaves no panel ignored.
  ignoreUITouchPanels_.clear();
  ignoreUITouchPanels_.insert(panelNames.begin(), panelNames.end());
}

}  // namespace Tavorine
