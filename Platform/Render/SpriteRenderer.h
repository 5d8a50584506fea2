#pragma once
// Draws a sprite on its object: here only its colour (tint and alpha) and draw order are kept.
#include <string>

#include "Platform/Math/Color.h"
#include "Platform/Scene/GameObject.h"

namespace plat {

class SpriteRenderer final : public Behaviour {
  PLAT_COMPONENT(SpriteRenderer, Behaviour, "Platform.SpriteRenderer")

 public:
  SpriteRenderer() = default;
  SpriteRenderer(const SpriteRenderer&) = default;
  Color color{1, 1, 1, 1};
  int sortingOrder = 0;
  std::string sprite;  // the sprite's name; empty for none
};

}  // namespace plat
