/*
 * Finds the canvas an object belongs to, and the order a canvas draws with, by walking up the
 * transform parents. Enabled canvases also enter one shared list, which serves ForEachRoot; the
 * walks do not use it.
 */
#include "Platform/UI/Canvas.h"

#include <algorithm>

#include "Platform/Runtime/TypeBuilder.h"

namespace plat {
namespace {

std::vector<Canvas*>& List() {
  static std::vector<Canvas*> l;
  return l;
}

}  // namespace

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Property("isRootCanvas", &Canvas::isRootCanvas);
}

int Canvas::renderOrder() {
  // Of cannot return null here: a canvas that is not a root has an enabled canvas above it.
  for (Canvas* c = this;; c = Of(*c->gameObject()->transform().parent()->gameObject()))
    if (c->isRootCanvas() || c->overrideSorting) return c->sortingOrder;
}

// Keeps the list free of a dangling pointer if the canvas is still listed when destroyed.
Canvas::~Canvas() {
  if (listed_) std::erase(List(), this);
}

const std::vector<Canvas*>& Canvas::Enabled() { return List(); }

void Canvas::OnEnable() {
  // The flag prevents a second entry.
  if (!listed_) List().push_back(this);
  listed_ = true;
}

void Canvas::OnDisable() {
  if (listed_) std::erase(List(), this);
  listed_ = false;
}

Canvas* Canvas::Of(const GameObject& g) {
  for (const Transform* t = &g.transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

bool Canvas::isRootCanvas() const {
  const GameObject* g = gameObject();
  if (!g) return true;
  const Transform* p = g->transform().parent();
  return !p || !Of(*p->gameObject());
}

Canvas* Canvas::rootCanvas() {
  Canvas* c = this;
  while (!c->isRootCanvas()) c = Of(*c->gameObject()->transform().parent()->gameObject());
  return c;
}

}  // namespace plat
