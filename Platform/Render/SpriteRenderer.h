#pragma once
// Draws a sprite on its object: here only the sprite, its colour (tint and alpha), material and
// draw order are kept.
#include <memory>

#include "Platform/Math/Color.h"
#include "Platform/Render/Material.h"
#include "Platform/Scene/GameObject.h"

namespace plat {

class SpriteRenderer final : public Behaviour {
  PLAT_COMPONENT(SpriteRenderer, Behaviour, "Platform.SpriteRenderer")

 public:
  SpriteRenderer() = default;
  SpriteRenderer(const SpriteRenderer&) = default;
  Color color{1, 1, 1, 1};
  int sortingOrder = 0;
  std::shared_ptr<Object> sprite;  // the UI layer's plat::Sprite; null for none
  std::shared_ptr<Material> material;  // null: the default sprite material
};

}  // namespace plat
