/*
 * Draws four quads around a rectangular hole and keeps that hole over a target. Each Update runs
 * ForceUpdatePos, which turns the target's corners into a centre in the canvas's space, stores it
 * with the target's size and marks the graphic dirty; OnPopulateMesh builds the frame from those
 * two stored values. Touch filtering does not use them, but tests the target's rectangle directly.
 */
#include "Client/Toolkit/Masks/GuideHighlightMask.h"

#include <array>

#include "Platform/Base/Console.h"
#include "Platform/Input/Screen.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/Canvas.h"

namespace Client {

using plat::Vector2;

void GuideHighlightMask::Reflect(plat::TypeBuilder<GuideHighlightMask>& t) {
  t.Field("center", &GuideHighlightMask::center).Field("size", &GuideHighlightMask::size);
  t.Method("ForceUpdatePos", &GuideHighlightMask::ForceUpdatePos).Method("SetArrow", &GuideHighlightMask::SetArrow);
}

// A copy finds its own canvas; the target stays the one authored.
GuideHighlightMask::GuideHighlightMask(const GuideHighlightMask& o)
    : MaskableGraphic(o), ICanvasRaycastFilter(o), arrow(o.arrow), center(o.center), size(o.size) {}

void GuideHighlightMask::SetArrow(plat::RectTransform* target) {
  arrow = target ? target->Handle<plat::RectTransform>() : plat::Weak<plat::RectTransform>();
}

// The search starts at this object and goes up through its parents, so the nearest canvas wins. A
// failed search is not remembered: the next call walks the chain again.
plat::Canvas* GuideHighlightMask::Canvas() {
  if (plat::Canvas* c = canvas_.get()) return c;
  for (plat::Transform* t = transform(); t; t = t->parent()) {
    if (auto* c = t->gameObject()->GetComponent<plat::Canvas>()) {
      canvas_ = c->Handle<plat::Canvas>();
      return c;
    }
  }
  return nullptr;
}

void GuideHighlightMask::ForceUpdatePos() {
  plat::Canvas* canvas = Canvas();
  if (!canvas) {
    plat::Console::Error("Error!Can not find Canvas!");
    return;
  }
  plat::RectTransform* target = arrow.get();
  if (!target) return;
  if (target->anchoredPosition == center && target->sizeDelta == size) return;
  auto* canvasRect = dynamic_cast<plat::RectTransform*>(canvas->transform());
  std::array<plat::Vector3, 4> corners;
  target->GetWorldCorners(corners);
  // Corners 0 and 2 lie opposite each other, so their mean is the middle: (100, 50) and (300, 150)
  // give (200, 100).
  const Vector2 mid{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  // The canvas's space: its own rectangle's, or for a root canvas without one, the screen's
  // centre as origin in canvas units.
  Vector2 local;
  if (!canvasRect || !plat::RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvasRect, mid, nullptr, local)) {
    // On a 1920 x 1080 screen at scale 2, a middle of (1160, 640) becomes (100, 50). A scale of
    // zero or less counts as 1.
    const float k = canvas->scaleFactor > 0 ? canvas->scaleFactor : 1.0f;
    local = {(mid.x - static_cast<float>(plat::Screen::width()) / 2) / k,
             (mid.y - static_cast<float>(plat::Screen::height()) / 2) / k};
  }
  center = local;
  size = target->sizeDelta;
  SetAllDirty();
}

bool GuideHighlightMask::IsRaycastLocationValid(Vector2 screenPoint, const plat::Camera* eventCamera) {
  plat::RectTransform* target = arrow.get();
  // True keeps the touch on the mask; with no target that holds for every point.
  return !target || !plat::RectTransformUtility::RectangleContainsScreenPoint(*target, screenPoint, eventCamera);
}

void GuideHighlightMask::OnPopulateMesh(plat::VertexHelper& vh) {
  vh.Clear();
  plat::RectTransform* rt = rectTransform();
  if (!rt) return;
  const Vector2 wh = rt->rect().size(), pv = rt->pivot;
  // Edges are measured from the pivot: a width of 200 with pivot x 0.25 runs from -50 to 150.
  const float L = -pv.x * wh.x, B = -pv.y * wh.y, R = (1 - pv.x) * wh.x, T = (1 - pv.y) * wh.y;
  const float hL = center.x - size.x / 2, hB = center.y - size.y / 2, hR = center.x + size.x / 2,
              hT = center.y + size.y / 2;
  // The side strips take the full height and the other two only the hole's width. With the hole
  // inside the rectangle they meet without overlapping, so a translucent colour is not laid on
  // twice.
  const Vector2 quads[4][4] = {
      {{L, B}, {L, T}, {hL, T}, {hL, B}},
      {{hL, hT}, {hL, T}, {hR, T}, {hR, hT}},
      {{hR, B}, {hR, T}, {R, T}, {R, B}},
      {{hL, B}, {hL, hB}, {hR, hB}, {hR, B}},
  };
  const plat::Color32 col = color;
  for (const auto& q : quads) {
    plat::UIVertex v[4];
    for (int i = 0; i < 4; ++i) {
      v[i].position = {q[i].x, q[i].y, 0};
      v[i].color = col;
    }
    vh.AddUIVertexQuad(v);
  }
}

}  // namespace Client
