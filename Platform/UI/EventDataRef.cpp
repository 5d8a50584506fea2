/*
 * Binds the event data views to the type system by name. Each bound member reaches the data
 * through Data, so the single null check there guards them all.
 */
#include "Platform/UI/EventDataRef.h"

#include <string>

#include "Platform/Runtime/Errors.h"

namespace plat {

// The pointer is null after Close, and also in a view constructed without data.
BaseEventData& BaseEventDataRef::Data() const {
  if (!data_)
    throw InvalidOperationError(GetType().FullName() + " was read after the callback it was given to returned");
  return *data_;
}

void BaseEventDataRef::Reflect(TypeBuilder<BaseEventDataRef>& t) {
  t.Property("used", &BaseEventDataRef::used).Method("Use", &BaseEventDataRef::Use);
}

void AxisEventDataRef::Reflect(TypeBuilder<AxisEventDataRef>& t) {
  // The lambdas return copies, so a vector that a callback has read outlives the view, and
  // changing it does not alter the event. Axis may cast down because the constructor accepts only
  // AxisEventData.
  t.PropertyFn("moveVector", [](AxisEventDataRef& r) { return r.Axis().moveVector; })
      .PropertyFn("moveDir", [](AxisEventDataRef& r) { return r.Axis().moveDir; });
}

void PointerEventDataRef::Reflect(TypeBuilder<PointerEventDataRef>& t) {
  // Only getters are given. The object members come out as weak handles, which are empty once the
  // object is destroyed.
  t.PropertyFn("pointerId", [](PointerEventDataRef& r) { return r.Pointer().pointerId; })
      .PropertyFn("button", [](PointerEventDataRef& r) { return r.Pointer().button; })
      .PropertyFn("position", [](PointerEventDataRef& r) { return r.Pointer().position; })
      .PropertyFn("delta", [](PointerEventDataRef& r) { return r.Pointer().delta; })
      .PropertyFn("pressPosition", [](PointerEventDataRef& r) { return r.Pointer().pressPosition; })
      .PropertyFn("scrollDelta", [](PointerEventDataRef& r) { return r.Pointer().scrollDelta; })
      .PropertyFn("pointerPress", [](PointerEventDataRef& r) { return r.Pointer().pointerPress; })
      .PropertyFn("rawPointerPress", [](PointerEventDataRef& r) { return r.Pointer().rawPointerPress; })
      .PropertyFn("pointerDrag", [](PointerEventDataRef& r) { return r.Pointer().pointerDrag; })
      .PropertyFn("pointerEnter", [](PointerEventDataRef& r) { return r.Pointer().pointerEnter; })
      .PropertyFn("eligibleForClick", [](PointerEventDataRef& r) { return r.Pointer().eligibleForClick; })
      .PropertyFn("dragging", [](PointerEventDataRef& r) { return r.Pointer().dragging; })
      .PropertyFn("clickCount", [](PointerEventDataRef& r) { return r.Pointer().clickCount; });
}

}  // namespace plat
