/*
 * Answers ray cast filter queries by testing the screen point against the rectangle of the mask's
 * own object.
 */
#include "Platform/UI/Mask.h"

#include "Platform/UI/RectTransform.h"

namespace plat {
namespace {

bool Inside(const Component& c, Vector2 p) {
  Rect r;
  // Without an object or a screen rectangle the answer is false, so the point is rejected.
  return c.gameObject() && ScreenRectOf(*c.gameObject(), r) && r.Contains(p);
}

}  // namespace

bool Mask::MaskEnabled() const {
  const GameObject* g = gameObject();
  const Graphic* gr = g ? g->GetComponent<Graphic>() : nullptr;
  return isActiveAndEnabled() && gr && gr->isActiveAndEnabled();
}

// A mask that is not in effect lets every point through.
bool Mask::IsRaycastLocationValid(Vector2 p, const Camera*) { return !MaskEnabled() || Inside(*this, p); }

bool RectMask2D::IsRaycastLocationValid(Vector2 p, const Camera*) { return Inside(*this, p); }

}  // namespace plat
