/*
 * Sizes an image to its sprite and cuts its quad to the fill amount. The base class generates the
 * full quad, and OnPopulateMesh then moves one edge of it for horizontal and vertical fills.
 */
#include "Platform/UI/Image.h"

#include <algorithm>

#include "Platform/Base/ExceptionText.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/UIEvent.h"

namespace plat {

namespace detail {
void LogListenerError(std::exception_ptr e) {
  Console::Exception(DescribeException(e) + " [in a listener of an interface event]");
}
}  // namespace detail

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Field("fillAmount", &Image::fillAmount)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect);
  t.Method("SetNativeSize", &Image::SetNativeSize);
}

void Image::SetFillAmount(float v) {
  fillAmount = std::clamp(v, 0.0f, 1.0f);
  SetVerticesDirty();
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  const auto& s = activeSprite();
  if (!rt || !s) return;
  // With both anchors at one point, sizeDelta is the size itself, not a difference from the
  // parent's size.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = s->rect.size();
  SetAllDirty();
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  Graphic::OnPopulateMesh(vh);
  // Horizontal and vertical fills shorten the quad from the fill origin; radial fills keep the
  // quad (their cut is a shader matter here).
  if (type != Type::Filled || vh.currentVertCount() != 4) return;
  if (fillMethod != FillMethod::Horizontal && fillMethod != FillMethod::Vertical) return;
  const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
  // Clamped again because fillAmount is a public field that can be set without SetFillAmount.
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  UIVertex v[4];
  for (int i = 0; i < 4; ++i) vh.PopulateUIVertex(v[i], i);
  const float lo = axis == 0 ? v[0].position.x : v[0].position.y;
  const float hi = axis == 0 ? v[2].position.x : v[2].position.y;
  // From -50 to 50 with amount 0.25, origin 0 moves the high edge to -25 with uv 0.25; any other
  // origin moves the low edge to 25 with uv 0.75.
  const float cut = fillOrigin == 0 ? lo + (hi - lo) * amount : hi - (hi - lo) * amount;
  for (int i = 0; i < 4; ++i) {
    float& p = axis == 0 ? v[i].position.x : v[i].position.y;
    float& uv = axis == 0 ? v[i].uv0.x : v[i].uv0.y;
    // Exact comparison works because lo and hi were copied from these same vertices.
    if (fillOrigin == 0 && p == hi) p = cut, uv = amount;
    if (fillOrigin != 0 && p == lo) p = cut, uv = 1.0f - amount;
    vh.SetUIVertex(v[i], i);
  }
}

}  // namespace plat
