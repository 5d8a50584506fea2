#include "Platform/UI/Graphic.h"

#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"

namespace plat {

RectTransform* Graphic::rectTransform() const {
  const GameObject* g = gameObject();
  return g ? dynamic_cast<RectTransform*>(&g->transform()) : nullptr;
}

Canvas* Graphic::canvas() const {
  const GameObject* g = gameObject();
  return g ? Canvas::Of(*g) : nullptr;
}

}  // namespace plat
