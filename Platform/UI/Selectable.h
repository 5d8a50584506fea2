#pragma once
// Widgets the pointer and the selection act on. A selectable keeps whether the pointer is inside
// it, pressing it and whether it is selected; it can be used while it is interactable, active
// and every canvas group above it is interactable. Pressing it selects it.
#include <string>

#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/UI/EventHandlers.h"
#include "Platform/UI/UIEvent.h"

namespace plat {

class Graphic;
class RectTransform;

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  PLAT_COMPONENT(Selectable, Behaviour, "Platform.Selectable")

 public:
  static void Reflect(TypeBuilder<Selectable>& t);
  Selectable() = default;
  Selectable(const Selectable& o) : Behaviour(o), interactable(o.interactable), targetGraphic(o.targetGraphic) {}

  bool interactable = true;
  Weak<Graphic> targetGraphic;

  bool IsInteractable() const;
  bool IsActive() const { return isActiveAndEnabled(); }
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  bool hasSelection() const { return selected_; }
  // Makes this the event system's selected object.
  void Select();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnDisable() override;

 private:
  bool pointerInside_ = false, pointerDown_ = false, selected_ = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  PLAT_COMPONENT(Button, Selectable, "Platform.Button")

 public:
  static void Reflect(TypeBuilder<Button>& t);
  Button() = default;
  Button(const Button&) = default;

  UIEvent<> onClick;

  // A click with the left button (or a submit) on a usable button raises onClick.
  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  // What a click does, for code and tests that click without a pointer.
  void Press();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  PLAT_COMPONENT(Toggle, Selectable, "Platform.Toggle")

 public:
  static void Reflect(TypeBuilder<Toggle>& t);
  Toggle() = default;
  Toggle(const Toggle&) = default;

  UIEvent<bool> onValueChanged;
  Weak<ToggleGroup> group;

  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the value changes; a group keeps one toggle of it on.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  bool isOn_ = false;
};

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
class ToggleGroup final : public Behaviour {
  PLAT_COMPONENT(ToggleGroup, Behaviour, "Platform.ToggleGroup")

 public:
  ToggleGroup() = default;
  ToggleGroup(const ToggleGroup& o) : Behaviour(o), allowSwitchOff(o.allowSwitchOff) {}
  bool allowSwitchOff = false;
  // The toggles that name this group, in scene order.
  void ActiveToggles(std::vector<Toggle*>& out) const;
  bool AnyTogglesOn() const;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  PLAT_COMPONENT(Slider, Selectable, "Platform.Slider")

 public:
  static void Reflect(TypeBuilder<Slider>& t);
  Slider() = default;
  Slider(const Slider&) = default;

  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  UIEvent<float> onValueChanged;
  Direction direction = Direction::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  // The bar that shows the value (its image is the fill).
  Weak<RectTransform> fillRect;

  float value() const { return value_; }
  // Clamped to the range (and rounded with wholeNumbers); raises onValueChanged when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  // Pressing or dragging sets the value from the pointer's place along the rectangle.
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.Use(); }

 private:
  void Set(float v, bool notify);
  void FromPointer(const PointerEventData& e);
  float value_ = 0.0f;
};

}  // namespace plat
