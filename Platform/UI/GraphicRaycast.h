#pragma once
// The interface ray cast: every raycast-target graphic under a screen point, topmost first.
// Topmost: the higher root-canvas sorting order; within one order, later in the hierarchy (a
// child above its parent, a later sibling above an earlier one, a later root canvas above an
// earlier one, scenes in load order); a nested canvas that overrides the sorting uses its own
// order. An object with a plain transform under a canvas covers no area itself; its children are
// placed in the rectangle above it. Canvas groups that do not block ray casts hide their
// subtree; raycast filters (masks among them) on a graphic's object or above it must let the
// point through.
#include <vector>

#include "Platform/Math/Vector2.h"
#include "Platform/UI/EventData.h"

namespace plat::detail {

// Fills `out` (cleared first); allocates only to grow it.
void RaycastGraphics(Vector2 screenPoint, std::vector<RaycastResult>& out);

}  // namespace plat::detail
