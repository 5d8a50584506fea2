#pragma once
// The transform of interface objects: a rectangle placed in its parent's rectangle.
//
// Anchors are two points of the parent rectangle (0..1 from its bottom-left corner). The
// rectangle's size is the anchors' span of the parent plus sizeDelta; anchoredPosition places
// the pivot relative to the anchor reference point (the anchors' span interpolated at the
// pivot). Everything is in the units of the root canvas (screen pixels divided by its
// scaleFactor) and is computed on demand, so a child follows its parent's resize at once.
// The local scale of rect transforms scales their rectangle and everything below it; rotation
// is not applied (interface rectangles stay axis-aligned). A root canvas drives its own
// rectangle to the whole screen.
//
//   GameObject* button = GameObject::CreateWith<RectTransform>("Button", &canvas->transform());
//   auto& rt = static_cast<RectTransform&>(button->transform());
//   rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};                 // hang from the parent's centre
//   rt.anchoredPosition = {100, 40}; rt.sizeDelta = {200, 80};  // pivot at the centre
#include <array>

#include "Platform/Math/Rect.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Scene/Transform.h"

namespace plat {

class Camera;

class RectTransform final : public Transform {
  PLAT_COMPONENT(RectTransform, Transform, "Platform.RectTransform")

 public:
  static void Reflect(TypeBuilder<RectTransform>& t);

  RectTransform() = default;
  RectTransform(const RectTransform&) = default;

  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  // Where the pivot sits, from the anchor reference point.
  Vector2 anchoredPosition;
  // The size beyond the anchors' span (the size itself when the anchors meet).
  Vector2 sizeDelta{100.0f, 100.0f};
  // The point of the rectangle that anchoredPosition places, 0..1 from its bottom-left corner.
  Vector2 pivot{0.5f, 0.5f};

  // The lower-left and upper-right corners relative to the lower-left and upper-right anchors.
  Vector2 offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
  Vector2 offsetMax() const { return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::one - pivot); }
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  Vector3 anchoredPosition3D() const { return {anchoredPosition.x, anchoredPosition.y, localPosition().z}; }
  void SetAnchoredPosition3D(const Vector3& v);
  // Keeps the anchors and pivot; sets sizeDelta so that rect().size on the axis is `size`.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors both ends to one parent edge, `inset` from it, with the given size.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // In the object's own space: the origin is the pivot.
  Rect rect() const;
  // In screen pixels.
  Rect screenRect() const;
  // Bottom-left, top-left, top-right, bottom-right. World space of the overlay canvas is
  // screen pixels, so these are the screen corners (z 0).
  void GetWorldCorners(std::array<Vector3, 4>& corners) const;
  // The same in the object's own space.
  void GetLocalCorners(std::array<Vector3, 4>& corners) const;
  bool ContainsScreenPoint(Vector2 screenPoint) const { return screenRect().Contains(screenPoint); }

  // The rectangle of `child` in screen pixels, placed in `parentRect` (the parent's screen
  // rectangle) at scale 1.
  static Rect Place(const RectTransform& child, const Rect& parentRect);
};

// How an object's own space maps to the screen: screen = origin + scale * local.
struct RectFrame {
  Vector2 origin;
  Vector2 scale{1.0f, 1.0f};
  Rect rect;  // in own space
  Rect ScreenRect() const { return {origin + Vector2::Scale(rect.min(), scale), Vector2::Scale(rect.size(), scale)}; }
};

// `t` as a rect transform, or null for a plain transform (the class is final: one type compare).
inline const RectTransform* AsRect(const Transform& t) {
  return &t.GetType() == &RectTransform::StaticType() ? static_cast<const RectTransform*>(&t) : nullptr;
}
inline RectTransform* AsRect(Transform* t) {
  return t && &t->GetType() == &RectTransform::StaticType() ? static_cast<RectTransform*>(t) : nullptr;
}

// The frame of `g`: a root canvas covers the screen, a rect transform its rectangle, any other
// object passes its parent's frame through (covers=false). Without a canvas above, the screen
// (at scale 1) is the reference.
RectFrame FrameOf(const GameObject& g, bool* covers = nullptr);
// The frame of a child placed in the parent frame `parent`.
RectFrame ChildFrame(const RectTransform& child, const RectFrame& parent);
// The frame a root canvas gives itself.
RectFrame CanvasFrame(float scaleFactor);

// The rectangle an object covers on the screen: a root canvas covers the whole screen, a rect
// transform its rectangle. False for an object with neither (it covers nothing itself).
bool ScreenRectOf(const GameObject& g, Rect& out);
// The whole screen.
Rect FullScreenRect();

// Screen-point helpers of the interface (the overlay canvas needs no camera; `cam` is ignored).
namespace RectTransformUtility {
bool RectangleContainsScreenPoint(const RectTransform& rt, Vector2 screenPoint, const Camera* cam = nullptr);
// The point in the rectangle's own space; false when the rectangle has no area on screen.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vector2 screenPoint, const Camera* cam,
                                        Vector2& localPoint);
}  // namespace RectTransformUtility

}  // namespace plat
