#pragma once
// A scroll area: dragging (or the wheel) moves its content rectangle inside the viewport.
//
// Normalised position, per axis, with content and view bounds in the viewport's space:
// hidden = content length - view length; value = (view.min - content.min) / hidden, and when
// nothing is hidden 1 if view.min > content.min else 0. So vertical 1 is the top and
// horizontal 0 the left. Setting it moves the content. onValueChanged fires in the late step of
// every frame in which the content moved or changed size, whoever moved it.
// Movement: Unrestricted; Elastic (pulled back to the bounds after a drag, rubber-banded while
// dragging past them); Clamped (never past them). Inertia carries the drag's velocity on,
// decelerating by decelerationRate per second.
#include "Platform/Math/Bounds.h"
#include "Platform/Scene/CloneMap.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/UI/EventHandlers.h"
#include "Platform/UI/UIEvent.h"

namespace plat {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  PLAT_COMPONENT(ScrollRect, Behaviour, "Platform.ScrollRect")

 public:
  static void Reflect(TypeBuilder<ScrollRect>& t);
  ScrollRect() = default;
  ScrollRect(const ScrollRect& o);
  // A copy's content and viewport inside the copied tree are the copy's own.
  void RemapReferences(const CloneMap& map) override {
    content = map.Map(content);
    viewport = map.Map(viewport);
  }

  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Weak<RectTransform> content;
  // Null: the scroll area's own rectangle.
  Weak<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.0f;
  Vector2 velocity;
  UIEvent<Vector2> onValueChanged;

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 v);
  float horizontalNormalizedPosition() const { return Normalized(0); }
  float verticalNormalizedPosition() const { return Normalized(1); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
  void SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }
  void StopMovement() { velocity = {}; }
  bool dragging() const { return dragging_; }

  // The viewport's rectangle and the content's bounds, both in the viewport's space.
  Rect viewRect() const;
  Rect contentBounds() const;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void LateUpdate() override;

 private:
  const RectTransform* View() const;
  float Normalized(int axis) const;
  void SetNormalized(int axis, float v);
  // How far the content must move on each axis to be back inside the view (0 inside).
  Vector2 Offset() const;
  void MoveContent(Vector2 to);
  bool ScreenToView(Vector2 screen, Vector2& out) const;

  bool dragging_ = false;
  Vector2 pointerStart_, contentStart_;
  Vector2 prevPosition_;
  Rect prevContent_, prevView_;
  bool havePrev_ = false;
};

}  // namespace plat
