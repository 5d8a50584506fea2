#pragma once
// A graphic that draws nothing (its mesh is empty) but, like every graphic, catches the
// interface's ray casts: the invisible window masks use it.
#include "Platform/UI/Graphic.h"

namespace Tavorine {

class Empty4Raycast final : public plat::MaskableGraphic {
  PLAT_COMPONENT(Empty4Raycast, plat::MaskableGraphic, "Tavorine.Empty4Raycast")

 public:
  Empty4Raycast() = default;
  Empty4Raycast(const Empty4Raycast&) = default;

 protected:
  void OnPopulateMesh(plat::VertexHelper& vh) override { vh.Clear(); }
};

}  // namespace Tavorine
