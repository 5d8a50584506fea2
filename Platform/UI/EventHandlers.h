/*
 * Declares one abstract class per interface event, generated by a macro that is undefined again at
 * the end. Each class pairs its handler method with a Data alias and a static Send, so a template
 * given only the handler type can name the data and make the call without knowing the method.
 */
#pragma once
// Interfaces of components that receive interface events. Each names the event data it takes
// and how it is called, for ExecuteEvents.
#include "Platform/UI/EventData.h"

namespace plat {

// Inherited virtually, so a component with several handler interfaces holds one such base and
// converts to it without ambiguity.
class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};

// For IMoveHandler, Data is AxisEventData and Send(h, d) calls h.OnMove(d).
#define PLAT_EVENT_HANDLER(Name, Method, DataT)                       \
  class Name : public virtual IEventSystemHandler {                   \
   public:                                                            \
    using Data = DataT;                                               \
    virtual void Method(DataT& eventData) = 0;                        \
    static void Send(Name& h, DataT& d) { h.Method(d); }              \
  };

PLAT_EVENT_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
PLAT_EVENT_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
PLAT_EVENT_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
PLAT_EVENT_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
PLAT_EVENT_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
PLAT_EVENT_HANDLER(IDragHandler, OnDrag, PointerEventData)
PLAT_EVENT_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
PLAT_EVENT_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
PLAT_EVENT_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
PLAT_EVENT_HANDLER(IDropHandler, OnDrop, PointerEventData)
PLAT_EVENT_HANDLER(IScrollHandler, OnScroll, PointerEventData)
PLAT_EVENT_HANDLER(ISelectHandler, OnSelect, BaseEventData)
PLAT_EVENT_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
PLAT_EVENT_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
PLAT_EVENT_HANDLER(IMoveHandler, OnMove, AxisEventData)
PLAT_EVENT_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
PLAT_EVENT_HANDLER(ICancelHandler, OnCancel, BaseEventData)

#undef PLAT_EVENT_HANDLER

}  // namespace plat
