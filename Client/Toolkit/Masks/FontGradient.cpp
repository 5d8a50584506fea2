/*
 * Recolours a finished mesh by height: one pass over the vertices finds the lowest and highest y,
 * a second replaces each colour according to its place between them.
 */
#include "Client/Toolkit/Masks/FontGradient.h"

#include <algorithm>

namespace Client {

void FontGradient::Reflect(plat::TypeBuilder<FontGradient>& t) {
  t.Field("topColor", &FontGradient::topColor)
      .Field("bottomColor", &FontGradient::bottomColor)
      .Field("useGraphicAlpha", &FontGradient::useGraphicAlpha);
}

void FontGradient::ModifyMesh(plat::VertexHelper& vh) {
  if (!isActiveAndEnabled() || vh.currentVertCount() == 0) return;
  float lo = vh.vertices()[0].position.y, hi = lo;
  for (const plat::UIVertex& v : vh.vertices()) {
    lo = std::min(lo, v.position.y);
    hi = std::max(hi, v.position.y);
  }
  const float height = hi - lo;
  plat::UIVertex v;
  for (int i = 0; i < vh.currentVertCount(); ++i) {
    vh.PopulateUIVertex(v, i);
    // Vertices at y 10, 20 and 30 get t 0, 0.5 and 1; the test avoids dividing by zero.
    const float t = height > 0 ? (v.position.y - lo) / height : 0.0f;
    v.color = plat::Color32::Lerp(bottomColor, topColor, t);
    vh.SetUIVertex(v, i);
  }
}

}  // namespace Client
