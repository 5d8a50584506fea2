#pragma once
// The built-in "UIRoot" the window manager copies when the scene has none: a full-screen canvas
// with a camera child and the 13 layer containers under "Container", each stretched over the
// screen.
#include "Platform/Scene/Prefab.h"

namespace Tavorine::UIRootTemplate {

plat::Prefab Build();

}  // namespace Tavorine::UIRootTemplate
