#pragma once
// The transform of interface objects: a rectangle placed in its parent's rectangle, in screen
// pixels. Each rectangle hangs from its parent's bottom-left corner for now (anchors will choose
// another reference point and stretch the size); a root canvas drives its own rectangle to the
// whole screen. The rectangle does not follow the Transform's local position, rotation or scale.
//
//   GameObject* button = GameObject::CreateWith<RectTransform>("Button", &canvas->transform());
//   auto& rt = static_cast<RectTransform&>(button->transform());
//   rt.anchoredPosition = {100, 40}; rt.sizeDelta = {200, 80};  // pivot at the centre
#include "Platform/Math/Rect.h"
#include "Platform/Scene/Transform.h"

namespace plat {

class RectTransform final : public Transform {
  PLAT_COMPONENT(RectTransform, Transform, "Platform.RectTransform")

 public:
  RectTransform() = default;
  RectTransform(const RectTransform&) = default;

  // Where the pivot sits, from the parent rectangle's reference point (its bottom-left corner).
  Vector2 anchoredPosition;
  // The size in pixels.
  Vector2 sizeDelta;
  // The point of the rectangle that anchoredPosition places, 0..1 from its bottom-left corner.
  Vector2 pivot{0.5f, 0.5f};

  // In the object's own space: the origin is the pivot.
  Rect rect() const;
  // In screen pixels.
  Rect screenRect() const;
  bool ContainsScreenPoint(Vector2 screenPoint) const { return screenRect().Contains(screenPoint); }

  // The rectangle of `child` placed in `parentRect` (the parent's screen rectangle).
  static Rect Place(const RectTransform& child, const Rect& parentRect);
};

// The rectangle an object covers on the screen: a root canvas covers the whole screen, a rect
// transform its rectangle. False for an object with neither (it covers nothing itself).
bool ScreenRectOf(const GameObject& g, Rect& out);
// The whole screen.
Rect FullScreenRect();

}  // namespace plat
