#pragma once
// A mesh effect: a vertical two-colour gradient over the graphic on its object, from
// bottomColor at the lowest vertex to topColor at the highest.
#include "Platform/Math/Color.h"
#include "Platform/UI/Graphic.h"

namespace Client {

class FontGradient : public plat::Behaviour, public plat::IMeshModifier {
  PLAT_COMPONENT(FontGradient, plat::Behaviour, "Client.FontGradient")

 public:
  static void Reflect(plat::TypeBuilder<FontGradient>& t);
  FontGradient() = default;
  FontGradient(const FontGradient&) = default;

  plat::Color32 topColor{255, 255, 255, 255};
  plat::Color32 bottomColor{0, 0, 0, 255};
  bool useGraphicAlpha = true;  // kept; the gradient sets alpha too

  // A mesh of no height takes bottomColor.
  void ModifyMesh(plat::VertexHelper& vh) override;
};

}  // namespace Client
