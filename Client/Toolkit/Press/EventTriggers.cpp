/*
 * Registers the callback fields of the two event components under string names, which is how the
 * game-rules module reaches them. The handlers that later run those fields are inline in the
 * header.
 */
#include "Client/Toolkit/Press/EventTriggers.h"

namespace Client {

// The strings are the names the members are found by, so changing one breaks its users while the
// C++ still compiles. The inherited `triggers` list is not registered here.
void UIEventTrigger::Reflect(plat::TypeBuilder<UIEventTrigger>& t) {
  t.Field("onBeginDrag", &UIEventTrigger::onBeginDrag)
      .Field("onCancel", &UIEventTrigger::onCancel)
      .Field("onDeselect", &UIEventTrigger::onDeselect)
      .Field("onDrag", &UIEventTrigger::onDrag)
      .Field("onDrop", &UIEventTrigger::onDrop)
      .Field("onEndDrag", &UIEventTrigger::onEndDrag)
      .Field("onInitializePotentialDrag", &UIEventTrigger::onInitializePotentialDrag)
      .Field("onMove", &UIEventTrigger::onMove)
      .Field("onPointerClick", &UIEventTrigger::onPointerClick)
      .Field("onPointerDown", &UIEventTrigger::onPointerDown)
      .Field("onPointerEnter", &UIEventTrigger::onPointerEnter)
      .Field("onPointerExit", &UIEventTrigger::onPointerExit)
      .Field("onPointerUp", &UIEventTrigger::onPointerUp)
      .Field("onScroll", &UIEventTrigger::onScroll)
      .Field("onSelect", &UIEventTrigger::onSelect)
      .Field("onSubmit", &UIEventTrigger::onSubmit)
      .Field("onUpdateSelected", &UIEventTrigger::onUpdateSelected)
      .Method("SetOnSelectCB", &UIEventTrigger::SetOnSelectCB);
}

// The three names match those in UIEventTrigger, although the two components share no callback
// base.
void UIClickListener::Reflect(plat::TypeBuilder<UIClickListener>& t) {
  t.Field("onPointerDown", &UIClickListener::onPointerDown)
      .Field("onPointerUp", &UIClickListener::onPointerUp)
      .Field("onPointerClick", &UIClickListener::onPointerClick);
}

}  // namespace Client
