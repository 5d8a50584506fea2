/*
 * Turns pointer, selection and submit events into widget state and value changes. Selectable
 * tracks three flags from the events, and the derived widgets check IsActive and IsInteractable
 * before they act on user input. Toggle and Slider pass their setters through one private Set,
 * which drops unchanged values and decides whether listeners are told. Setting a value from code
 * skips the usability checks, but a toggle still obeys its active group. A group stores no list of
 * members; it searches the loaded objects whenever it is asked.
 */
#include "Platform/UI/Selectable.h"

#include <algorithm>
#include <cmath>

#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Find.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/RectTransform.h"

namespace plat {

// ---- Selectable ----

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.Field("interactable", &Selectable::interactable);
  t.Method("IsInteractable", &Selectable::IsInteractable);
  t.Method("Select", &Selectable::Select);
}

bool Selectable::IsInteractable() const {
  const GameObject* g = gameObject();
  return interactable && g && CanvasGroup::Interactable(*g);
}

void Selectable::Select() {
  // Selecting the object that is already selected is skipped, and without a current event system
  // nothing happens.
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() != gameObject())
    es->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  if (IsInteractable()) Select();
  // The press is recorded even when the widget cannot be used; just the selection depends on that.
  pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button == InputButton::Left) pointerDown_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }
void Selectable::OnSelect(BaseEventData&) { selected_ = true; }
void Selectable::OnDeselect(BaseEventData&) { selected_ = false; }

// The flags are cleared here so that a widget disabled while pressed or hovered does not come back
// in that state.
void Selectable::OnDisable() { pointerInside_ = pointerDown_ = selected_ = false; }

// ---- Button ----

void Button::Reflect(TypeBuilder<Button>& t) { t.Method("Press", &Button::Press); }

void Button::Press() {
  if (!IsActive() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button == InputButton::Left) Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

// ---- Toggle ----

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
  t.Property("isOn", &Toggle::isOn, &Toggle::SetIsOn);
  t.Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  // Besides suppressing repeated events, this ends the recursion between toggles of a group.
  if (on == isOn_) return;
  ToggleGroup* g = group.get();
  if (g && g->isActiveAndEnabled()) {
    if (!on && !g->allowSwitchOff) {
      // The last toggle on stays on.
      std::vector<Toggle*> others;
      // The search counts active toggles alone, so one that is on but disabled does not allow this
      // one to go off.
      g->ActiveToggles(others);
      bool anotherOn = std::any_of(others.begin(), others.end(), [&](Toggle* t) { return t != this && t->isOn_; });
      if (!anotherOn) return;
    }
    if (on) {
      std::vector<Toggle*> others;
      g->ActiveToggles(others);
      // This goes on before the others go off: each of them looks for another active toggle that
      // is on before it agrees, and finds this one.
      isOn_ = true;
      // Suppose A is on and B is set: B changes silently, A raises false, then B raises true.
      // isOn_ is tested again in the loop because a listener may have changed a later toggle
      // meanwhile.
      for (Toggle* t : others)
        if (t != this && t->isOn_) t->Set(false, notify);
      if (notify) onValueChanged.Invoke(true);
      return;
    }
  }
  isOn_ = on;
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button == InputButton::Left && IsActive() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData&) {
  if (IsActive() && IsInteractable()) SetIsOn(!isOn_);
}

void ToggleGroup::ActiveToggles(std::vector<Toggle*>& out) const {
  out.clear();
  // The visitor is a lambda without captures, so the group and the output list reach it through
  // the void pointer.
  struct Ctx {
    const ToggleGroup* self;
    std::vector<Toggle*>* out;
  } ctx{this, &out};
  detail::VisitLoadedObjects(
      true,
      [](void* p, const GameObject& g) {
        auto& c = *static_cast<Ctx*>(p);
        for (std::size_t i = 0, n = g.componentCount(); i < n; ++i)
          if (auto* t = dynamic_cast<Toggle*>(g.GetComponentAt(i)); t && t->group.get() == c.self && t->isActiveAndEnabled())
            c.out->push_back(t);
        return false;
      },
      &ctx);
}

bool ToggleGroup::AnyTogglesOn() const {
  std::vector<Toggle*> t;
  ActiveToggles(t);
  return std::any_of(t.begin(), t.end(), [](Toggle* x) { return x->isOn(); });
}

// ---- Slider ----

void Slider::Reflect(TypeBuilder<Slider>& t) {
  t.Property("value", &Slider::value, &Slider::SetValue)
      .Property("normalizedValue", &Slider::normalizedValue, &Slider::SetNormalizedValue)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers);
  t.Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // std::clamp would let NaN through, and NaN equals nothing, so the test for an unchanged value
  // would fail on every call.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) return;
  // Stored before the event, so a listener that reads value() sees the new number.
  value_ = v;
  if (notify) onValueChanged.Invoke(v);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A reversed one works: from 10 to 0, the value 2 gives -8
  // / -10 = 0.8.
  if (maxValue == minValue) return 0.0f;
  // The clamp matters because minValue and maxValue are plain fields, and changing them does not
  // adjust value_.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) { SetValue(minValue + (maxValue - minValue) * std::clamp(v, 0.0f, 1.0f)); }

void Slider::FromPointer(const PointerEventData& e) {
  const auto* rt = dynamic_cast<const RectTransform*>(transform());
  if (!rt) return;
  const Rect r = rt->screenRect();
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const float len = vertical ? r.height : r.width;
  if (len <= 0.0f) return;
  // Pointer and rectangle are both in screen pixels. On a bar 200 wide starting at x = 100, a
  // pointer at 150 gives 0.25, or 0.75 from right to left. Beyond the ends, SetNormalizedValue
  // clamps, so a drag off the bar holds the end value.
  float t = vertical ? (e.position.y - r.y) / len : (e.position.x - r.x) / len;
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  // This override replaces the base handler, so it has to be called for the press to select the
  // slider and set its pressed flag.
  Selectable::OnPointerDown(e);
  if (e.button == InputButton::Left && IsActive() && IsInteractable()) FromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (e.button == InputButton::Left && IsActive() && IsInteractable()) FromPointer(e);
}

}  // namespace plat
