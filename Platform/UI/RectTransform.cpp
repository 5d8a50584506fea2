#include "Platform/UI/RectTransform.h"

#include "Platform/App/Application.h"
#include "Platform/UI/Canvas.h"

namespace plat {
namespace {

bool DrivenByCanvas(const GameObject& g) {
  const Canvas* c = g.GetComponent<Canvas>();
  return c && c->isActiveAndEnabled() && c->isRootCanvas();
}

// The rectangle the children of `t` are placed in.
Rect ReferenceFor(const Transform* t) {
  for (; t; t = t->parent()) {
    Rect r;
    if (const GameObject* g = t->gameObject(); g && ScreenRectOf(*g, r)) return r;
  }
  return FullScreenRect();
}

}  // namespace

Rect FullScreenRect() {
  return {0.0f, 0.0f, static_cast<float>(Application::screenWidth()), static_cast<float>(Application::screenHeight())};
}

bool ScreenRectOf(const GameObject& g, Rect& out) {
  if (DrivenByCanvas(g)) {
    out = FullScreenRect();
    return true;
  }
  if (auto* rt = dynamic_cast<const RectTransform*>(&g.transform())) {
    out = RectTransform::Place(*rt, ReferenceFor(rt->parent()));
    return true;
  }
  return false;
}

Rect RectTransform::Place(const RectTransform& c, const Rect& parentRect) {
  const Vector2 at = parentRect.min() + c.anchoredPosition;
  return {at - Vector2::Scale(c.sizeDelta, c.pivot), c.sizeDelta};
}

Rect RectTransform::rect() const {
  const Rect s = screenRect();
  return {-Vector2::Scale(s.size(), pivot), s.size()};
}

Rect RectTransform::screenRect() const {
  Rect r;
  if (const GameObject* g = gameObject(); g && ScreenRectOf(*g, r)) return r;
  return Place(*this, ReferenceFor(parent()));
}

}  // namespace plat
