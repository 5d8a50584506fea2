/*
 * Turns UI handler calls into callback calls. In the trigger pair, an OnX override passes its
 * event id and data to Base, which scans the `triggers` list; the derived class then runs the one
 * delegate it holds for that event. UIClickListener is a lighter, separate component with three
 * delegates and no list. Copies keep the configured list but start with empty delegates, so
 * whoever clones a component must set its callbacks again.
 */
#pragma once
// Components that hand pointer and selection events to callbacks set by the game-rules module.
//
// EventTrigger runs the entries configured on it in the window template (event id -> listeners);
// UIEventTrigger runs that base handling first, then its own callback field of the event. A
// module's callback gets the event data as a view readable during its call (Platform/UI/EventDataRef.h).
#include <functional>
#include <vector>

#include "Platform/Runtime/Delegate.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/UI/EventDataRef.h"
#include "Platform/UI/EventHandlers.h"
#include "Platform/UI/UIEvent.h"

namespace Client {

// The values count up from 0 in the order written: Drag is 5, Move is 11 and Cancel is 16.
// Configured entries are matched by this value, so a name inserted in the middle would shift the
// later ones and tie stored ids to other events; add new names at the end.
enum class EventTriggerType : int {
  PointerEnter = 0, PointerExit, PointerDown, PointerUp, PointerClick, Drag, Drop, Scroll, UpdateSelected, Select,
  Deselect, Move, InitializePotentialDrag, BeginDrag, EndDrag, Submit, Cancel
};

// Implements a handler interface for every id in EventTriggerType, so one component can serve
// whatever mix of events its entries name.
class EventTrigger : public plat::Behaviour,
                     public plat::IPointerEnterHandler, public plat::IPointerExitHandler,
                     public plat::IPointerDownHandler, public plat::IPointerUpHandler,
                     public plat::IPointerClickHandler, public plat::IDragHandler, public plat::IDropHandler,
                     public plat::IScrollHandler, public plat::IUpdateSelectedHandler, public plat::ISelectHandler,
                     public plat::IDeselectHandler, public plat::IMoveHandler,
                     public plat::IInitializePotentialDragHandler, public plat::IBeginDragHandler,
                     public plat::IEndDragHandler, public plat::ISubmitHandler, public plat::ICancelHandler {
  PLAT_COMPONENT(EventTrigger, plat::Behaviour, "Client.EventTrigger")

 public:
  EventTrigger() = default;
  // The entries are copied with their functions, so a copy runs the same listeners as its source
  // until its own list is changed.
  EventTrigger(const EventTrigger& o) : plat::Behaviour(o), triggers(o.triggers) {}

  // One listener for one event. Several entries may carry the same id; they all run.
  struct Entry {
    EventTriggerType eventID;
    // Takes the base event type because one list serves pointer, axis and plain events. May be
    // empty, in which case Base passes over it.
    std::function<void(plat::BaseEventData&)> callback;
  };
  // Order matters: entries with the same id run from front to back.
  std::vector<Entry> triggers;

  // The handlers from here to OnCancel differ only in the id they pass. The data goes on by
  // reference, so a change made by one listener is seen by the next and by a derived class's
  // callback.
  void OnPointerEnter(plat::PointerEventData& e) override { Base(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(plat::PointerEventData& e) override { Base(EventTriggerType::PointerExit, e); }
  void OnPointerDown(plat::PointerEventData& e) override { Base(EventTriggerType::PointerDown, e); }
  void OnPointerUp(plat::PointerEventData& e) override { Base(EventTriggerType::PointerUp, e); }
  void OnPointerClick(plat::PointerEventData& e) override { Base(EventTriggerType::PointerClick, e); }
  void OnDrag(plat::PointerEventData& e) override { Base(EventTriggerType::Drag, e); }
  void OnDrop(plat::PointerEventData& e) override { Base(EventTriggerType::Drop, e); }
  void OnScroll(plat::PointerEventData& e) override { Base(EventTriggerType::Scroll, e); }
  void OnUpdateSelected(plat::BaseEventData& e) override { Base(EventTriggerType::UpdateSelected, e); }
  void OnSelect(plat::BaseEventData& e) override { Base(EventTriggerType::Select, e); }
  void OnDeselect(plat::BaseEventData& e) override { Base(EventTriggerType::Deselect, e); }
  void OnMove(plat::AxisEventData& e) override { Base(EventTriggerType::Move, e); }
  void OnInitializePotentialDrag(plat::PointerEventData& e) override {
    Base(EventTriggerType::InitializePotentialDrag, e);
  }
  void OnBeginDrag(plat::PointerEventData& e) override { Base(EventTriggerType::BeginDrag, e); }
  void OnEndDrag(plat::PointerEventData& e) override { Base(EventTriggerType::EndDrag, e); }
  void OnSubmit(plat::BaseEventData& e) override { Base(EventTriggerType::Submit, e); }
  void OnCancel(plat::BaseEventData& e) override { Base(EventTriggerType::Cancel, e); }

 private:
  // Runs the matching entries in list order; with ids Drag, Drop, Drag a drag event runs the first
  // and third. The second test is needed because calling an empty std::function throws. An event
  // without a matching entry does nothing.
  void Base(EventTriggerType id, plat::BaseEventData& e) {
    for (std::size_t i = 0; i < triggers.size(); ++i)
      if (triggers[i].eventID == id && triggers[i].callback) triggers[i].callback(e);
  }
};

// Adds one delegate per event on top of the configured entries. The delegates are separate fields,
// not list entries, so setting one replaces the previous callback of that event and leaves the
// configured listeners alone.
class UIEventTrigger : public EventTrigger {
  PLAT_COMPONENT(UIEventTrigger, EventTrigger, "Client.UIEventTrigger")

 public:
  using EventTriggerCB1 = plat::Delegate<void(plat::PointerEventData&)>;
  using EventTriggerCB2 = plat::Delegate<void(plat::BaseEventData&)>;
  using EventTriggerCB3 = plat::Delegate<void(plat::AxisEventData&)>;
  static void Reflect(plat::TypeBuilder<UIEventTrigger>& t);
  UIEventTrigger() = default;
  // Copies only the base part. The delegates stay empty on purpose of the explicit constructor: a
  // defaulted one would copy them, and the clone would call back into the owner of the original.
  UIEventTrigger(const UIEventTrigger& o) : EventTrigger(o) {}

  // The delegate type follows the data of the event: CB1 for pointer events, CB2 for plain ones
  // and CB3 for the move event. An empty field means nobody listens.
  EventTriggerCB1 onBeginDrag;
  EventTriggerCB2 onCancel, onDeselect;
  EventTriggerCB1 onDrag, onDrop, onEndDrag, onInitializePotentialDrag;
  EventTriggerCB3 onMove;
  EventTriggerCB1 onPointerClick, onPointerDown, onPointerEnter, onPointerExit, onPointerUp, onScroll;
  EventTriggerCB2 onSelect, onSubmit, onUpdateSelected;

  // Replaces the select callback only when one is set.
  void SetOnSelectCB(EventTriggerCB2 cb) {
    // The test looks at the current callback, not at `cb`. A first callback therefore has to be
    // assigned to the field itself, and passing an empty `cb` clears the field, after which
    // further calls change nothing.
    if (onSelect) onSelect = std::move(cb);
  }

// Generates one override. The qualified EventTrigger::Method call bypasses virtual dispatch; a
// plain call would enter this same override again without end. The field is tested after the base
// call, so a callback set or cleared by a configured listener already counts for the current
// event.
#define TAV_TRIGGER(Method, Data, Field)       \
  void Method(Data& e) override {              \
    EventTrigger::Method(e);                   \
    if (Field) Field(e);                       \
  }
  // Data must be the parameter type of the base handler, otherwise `override` fails to compile,
  // and it must also suit the delegate type of the field.
  TAV_TRIGGER(OnBeginDrag, plat::PointerEventData, onBeginDrag)
  TAV_TRIGGER(OnCancel, plat::BaseEventData, onCancel)
  TAV_TRIGGER(OnDeselect, plat::BaseEventData, onDeselect)
  TAV_TRIGGER(OnDrag, plat::PointerEventData, onDrag)
  TAV_TRIGGER(OnDrop, plat::PointerEventData, onDrop)
  TAV_TRIGGER(OnEndDrag, plat::PointerEventData, onEndDrag)
  TAV_TRIGGER(OnInitializePotentialDrag, plat::PointerEventData, onInitializePotentialDrag)
  TAV_TRIGGER(OnMove, plat::AxisEventData, onMove)
  TAV_TRIGGER(OnPointerClick, plat::PointerEventData, onPointerClick)
  TAV_TRIGGER(OnPointerDown, plat::PointerEventData, onPointerDown)
  TAV_TRIGGER(OnPointerEnter, plat::PointerEventData, onPointerEnter)
  TAV_TRIGGER(OnPointerExit, plat::PointerEventData, onPointerExit)
  TAV_TRIGGER(OnPointerUp, plat::PointerEventData, onPointerUp)
  TAV_TRIGGER(OnScroll, plat::PointerEventData, onScroll)
  TAV_TRIGGER(OnSelect, plat::BaseEventData, onSelect)
  TAV_TRIGGER(OnSubmit, plat::BaseEventData, onSubmit)
  TAV_TRIGGER(OnUpdateSelected, plat::BaseEventData, onUpdateSelected)
#undef TAV_TRIGGER
};

// For objects that need only press, release and click. It derives from Behaviour directly, so no
// configured entries run here.
class UIClickListener : public plat::Behaviour,
                        public plat::IPointerDownHandler,
                        public plat::IPointerUpHandler,
                        public plat::IPointerClickHandler {
  PLAT_COMPONENT(UIClickListener, plat::Behaviour, "Client.UIClickListener")

 public:
  using EventTriggerCB1 = plat::Delegate<void(plat::PointerEventData&)>;
  static void Reflect(plat::TypeBuilder<UIClickListener>& t);
  UIClickListener() = default;
  // Leaves the three delegates empty in the copy, as UIEventTrigger does.
  UIClickListener(const UIClickListener& o) : plat::Behaviour(o) {}
  // One callback per event; assigning again replaces the earlier one.
  EventTriggerCB1 onPointerDown, onPointerUp, onPointerClick;
  // An unset delegate is skipped, so the event is accepted without effect. The two handlers below
  // work the same way.
  void OnPointerDown(plat::PointerEventData& e) override {
    if (onPointerDown) onPointerDown(e);
  }
  void OnPointerUp(plat::PointerEventData& e) override {
    if (onPointerUp) onPointerUp(e);
  }
  void OnPointerClick(plat::PointerEventData& e) override {
    if (onPointerClick) onPointerClick(e);
  }
};

}  // namespace Client
