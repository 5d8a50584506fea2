/*
 * Puts canvas, graphic and handler on one root object, so the interface check, which skips the
 * handler's own object, skips this graphic too.
 */
#include "Tavorine/Core/Input/InputBackground.h"

#include <string>

#include "Platform/Scene/GameObject.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/Graphic.h"
#include "Tavorine/Core/Input/InputHandler.h"

namespace Tavorine {

plat::Prefab InputBackground::Build() {
  plat::Prefab p{std::string(kTemplateName)};
  plat::GameObject& root = p.root();
  root.AddComponent<plat::Canvas>()->sortingOrder = kSortingOrder;
  root.AddComponent<plat::Graphic>()->color = plat::Color::clear;
  root.AddComponent<InputHandler>();
  return p;
}

}  // namespace Tavorine
