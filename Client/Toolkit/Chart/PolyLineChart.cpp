/*
 * Builds a chart as one mesh in local coordinates whose origin is the crossing point of the axes.
 * OnPopulateMesh starts from an empty mesh and adds axes, ticks, grid and polyline in that order,
 * mostly as straight segments that AddSegment turns into quads. The style object supplies the
 * sizes and colours; without it the mesh stays empty. The axis ends found in that pass stay in
 * _xPoint and _yPoint, from which OnGUI places the captions, so these follow the last mesh built
 * with its axes shown.
 */
#include "Client/Toolkit/Chart/PolyLineChart.h"

#include <cmath>

#include "Platform/Input/Screen.h"
#include "Platform/Scene/Transform.h"
#include "Platform/UI/RectTransform.h"

namespace Client {

using plat::Color;
using plat::UIVertex;
using plat::Vector2;
using plat::VertexHelper;

namespace {

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// How many ticks fit strictly inside a half-axis of length `half` at pitch s (bounded).
int LinesWithin(float half, float s) {
  // Written as a negated comparison so that a NaN pitch is refused along with zero and negative
  // ones; no ticks or grid lines are drawn then.
  if (!(s > 0) || !std::isfinite(s) || !std::isfinite(half)) return 0;
  // A line exactly on the edge is not counted: a half-axis of 150 at pitch 50 gives 2, since 3 *
  // 50 is not below 150.
  int k = 0;
  while (k < PolyLineChart::kMaxLinesPerHalfAxis && static_cast<float>(k + 1) * s < half) ++k;
  return k;
}

}  // namespace

void FunctionalGraphBase::Reflect(plat::TypeBuilder<FunctionalGraphBase>& t) {
  t.Constructor<>();
  t.Field("ShowScale", &FunctionalGraphBase::ShowScale)
      .Field("ShowXYAxisUnit", &FunctionalGraphBase::ShowXYAxisUnit)
      .Field("XAxisUnit", &FunctionalGraphBase::XAxisUnit)
      .Field("YAxisUnit", &FunctionalGraphBase::YAxisUnit)
      .Field("FontSize", &FunctionalGraphBase::FontSize)
      .Field("FontColor", &FunctionalGraphBase::FontColor)
      .Field("ScaleValue", &FunctionalGraphBase::ScaleValue)
      .Field("ScaleLenght", &FunctionalGraphBase::ScaleLenght)
      .Field("XYAxisWidth", &FunctionalGraphBase::XYAxisWidth)
      .Field("XYAxisColor", &FunctionalGraphBase::XYAxisColor)
      .Field("MeshType", &FunctionalGraphBase::MeshType)
      .Field("MeshLineWidth", &FunctionalGraphBase::MeshLineWidth)
      .Field("MeshColor", &FunctionalGraphBase::MeshColor)
      .Field("ImaglinaryLineWidth", &FunctionalGraphBase::ImaglinaryLineWidth)
      .Field("SpaceingWidth", &FunctionalGraphBase::SpaceingWidth);
}

void FunctionFormula::Reflect(plat::TypeBuilder<FunctionFormula>& t) {
  t.Constructor<>();
  t.Constructor<Color, float>();
  t.Field("heightPercent", &FunctionFormula::heightPercent)
      .Field("lengthPercent", &FunctionFormula::lengthPercent)
      .Field("FormulaColor", &FunctionFormula::FormulaColor)
      .Field("FormulaWidth", &FunctionFormula::FormulaWidth);
}

void PolyLineChart::Reflect(plat::TypeBuilder<PolyLineChart>& t) {
  t.Field("GraphBase", &PolyLineChart::GraphBase).Field("Formulas", &PolyLineChart::Formulas);
  t.Method("Init", &PolyLineChart::Init);
  t.Method("SetVerticesDirty", &PolyLineChart::SetVerticesDirty);
}

// A copy has its own style and points.
PolyLineChart::PolyLineChart(const PolyLineChart& o)
    : Image(o),
      GraphBase(o.GraphBase ? std::make_shared<FunctionalGraphBase>(*o.GraphBase) : nullptr),
      _xPoint(o._xPoint),
      _yPoint(o._yPoint) {
  // Null entries stay null, so each point keeps its place in the list. _myRect is not copied: it
  // stays null until Init finds the copy's own rectangle.
  Formulas.reserve(o.Formulas.size());
  for (const auto& f : o.Formulas) Formulas.push_back(f ? std::make_shared<FunctionFormula>(*f) : nullptr);
}

void PolyLineChart::Init() { _myRect = rectTransform(); }

UIVertex PolyLineChart::GetUIVertex(Vector2 point, Color color0) {
  UIVertex v;
  v.position = {point.x, point.y, 0};
  v.color = color0;
  v.uv0 = {0, 0, 0, 0};
  v.normal = {0, 0, 0};
  v.tangent = {0, 0, 0, 0};
  return v;
}

std::array<UIVertex, 4> PolyLineChart::GetQuad(Vector2 first, Vector2 second, Vector2 third, Vector2 four,
                                               Color color0) {
  return {GetUIVertex(first, color0), GetUIVertex(second, color0), GetUIVertex(third, color0),
          GetUIVertex(four, color0)};
}

std::array<UIVertex, 4> PolyLineChart::GetQuad(Vector2 startPos, Vector2 endPos, Color color0, float lineWidth) {
  const Vector2 d = endPos - startPos;
  const float len = d.magnitude();
  Vector2 o{0, 0};
  if (len > 0 && std::isfinite(len)) {
    // The direction scaled to half the line width; turned by a right angle it becomes the offset
    // from the centre line to either long side.
    const Vector2 u = d * (lineWidth / 2 / len);
    // The turn is chosen by direction so that the offset of any slanted or level line points up.
    // From (0, 0) to (10, 0) at width 2, u is (1, 0) and the offset (0, 1), giving the corners (0,
    // 1), (10, 1), (10, -1) and (0, -1).
    o = u.x > 0 ? Vector2{-u.y, u.x} : Vector2{u.y, -u.x};
  }
  const Vector2 pts[4] = {startPos + o, endPos + o, endPos - o, startPos - o};
  // Texture u runs from start to end, and v is 1 on the side the offset points to.
  const Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  std::array<UIVertex, 4> q;
  for (int i = 0; i < 4; ++i) {
    q[i].position = {pts[i].x, pts[i].y, 0};
    q[i].color = color0;
    q[i].uv0 = {uvs[i].x, uvs[i].y, 0, 0};
  }
  return q;
}

void PolyLineChart::AddQuad(VertexHelper& vh, const std::array<UIVertex, 4>& q) {
  const UIVertex quad[4] = {q[0], q[1], q[2], q[3]};
  vh.AddUIVertexQuad(quad);
}

// Zero-length and non-finite segments have no direction: they are left out.
void PolyLineChart::AddSegment(VertexHelper& vh, Vector2 a, Vector2 b, Color c, float width) {
  if (!Finite(a) || !Finite(b) || (a.x == b.x && a.y == b.y) || !std::isfinite(width)) return;
  AddQuad(vh, GetQuad(a, b, c, width));
}

void PolyLineChart::GetImaglinaryLine(VertexHelper& vh, Vector2 first, Vector2 second, Color color0,
                                      float imaginaryLenght, float spaceingWidth, float /*lineWidth*/) {
  // A dash and its gap must move the line on, or the line would never end.
  if (!Finite(first) || !Finite(second) || !std::isfinite(imaginaryLenght) || !std::isfinite(spaceingWidth) ||
      !(imaginaryLenght > 0) || spaceingWidth < 0)
    return;
  // `axis` is the direction the line runs in, found by the other coordinate being equal at both
  // ends. A slanted line matches neither axis and draws nothing.
  for (int axis : {0, 1}) {
    const int other = 1 - axis;
    if (first[other] != second[other]) continue;
    Vector2 step{0, 0}, gap{0, 0};
    step[axis] = imaginaryLenght;
    gap[axis] = spaceingWidth;
    Vector2 start = first, end = first + step;
    // The walk only goes towards larger coordinates, so `first` must be the lower end. From 0 to
    // 20 with dashes of 8 and gaps of 5 it draws 0 to 8, then 13 to 21 cut back to 13 to 20.
    while (second[axis] > end[axis]) {
      AddSegment(vh, start, end, color0, 2);
      start = end + gap;
      end = start + step;
      if (end[axis] > second[axis]) {
        end[axis] = second[axis];
        AddSegment(vh, start, end, color0, 2);
        break;
      }
    }
    return;
  }
}

void PolyLineChart::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  // Looked up again on every rebuild, so the pass does not depend on an earlier call of Init.
  Init();
  if (!_myRect || !GraphBase) return;
  const FunctionalGraphBase& g = *GraphBase;
  const float w = _myRect->sizeDelta.x, h = _myRect->sizeDelta.y, s = g.ScaleValue;

  if (g.ShowXYAxisUnit) {
    AddSegment(vh, {-w / 2, 0}, {w / 2, 0}, g.XYAxisColor, g.XYAxisWidth);
    AddSegment(vh, {0, -h / 2}, {0, h / 2}, g.XYAxisColor, g.XYAxisWidth);
    // Half the base and the height of an arrow head. An axis width of 2 gives 6 and about 10.39, a
    // triangle with all sides 12 long.
    const float r = 3 * g.XYAxisWidth, t = r * 1.7320508f;
    const Vector2 ex{w / 2, 0}, ey{0, h / 2};
    // The second corner lies in the middle of the base, so the four corners form a triangle. Its
    // tip reaches beyond the rectangle by `t`.
    AddQuad(vh, GetQuad(ex + Vector2{0, r}, ex, ex - Vector2{0, r}, ex + Vector2{t, 0}, g.XYAxisColor));
    AddQuad(vh, GetQuad(ey + Vector2{r, 0}, ey, ey - Vector2{r, 0}, ey + Vector2{0, t}, g.XYAxisColor));
    // Kept for OnGUI, which needs the axis ends after this pass is over.
    _xPoint = ex;
    _yPoint = ey;
  }

  // Ticks and grid share these counts, so they line up. Counting starts at 1 below because 0 would
  // fall on the axis itself.
  const int nx = LinesWithin(w / 2, s), ny = LinesWithin(h / 2, s);
  if (g.ShowScale) {
    // Ticks on both halves of an axis stand on the same side of it, from the axis to ScaleLenght.
    for (int k = 1; k <= nx; ++k) AddSegment(vh, {k * s, 0}, {k * s, g.ScaleLenght}, g.XYAxisColor, 2);
    for (int k = 1; k <= nx; ++k) AddSegment(vh, {-k * s, 0}, {-k * s, g.ScaleLenght}, g.XYAxisColor, 2);
    for (int k = 1; k <= ny; ++k) AddSegment(vh, {0, k * s}, {g.ScaleLenght, k * s}, g.XYAxisColor, 2);
    for (int k = 1; k <= ny; ++k) AddSegment(vh, {0, -k * s}, {g.ScaleLenght, -k * s}, g.XYAxisColor, 2);
  }

  if (g.MeshType == FunctionalGraphBase::E_MeshType::FullLine ||
      g.MeshType == FunctionalGraphBase::E_MeshType::ImaglinaryLine) {
    const bool dashed = g.MeshType == FunctionalGraphBase::E_MeshType::ImaglinaryLine;
    auto line = [&](Vector2 a, Vector2 b) {
      if (dashed)
        GetImaglinaryLine(vh, a, b, g.MeshColor, g.ImaglinaryLineWidth, g.SpaceingWidth, g.MeshLineWidth);
      else
        AddSegment(vh, a, b, g.MeshColor, g.MeshLineWidth);
    };
    // Each line runs from its lower to its upper end, as the walk in GetImaglinaryLine requires.
    for (int k = 1; k <= nx; ++k) line({k * s, -h / 2}, {k * s, h / 2});
    for (int k = 1; k <= nx; ++k) line({-k * s, -h / 2}, {-k * s, h / 2});
    for (int k = 1; k <= ny; ++k) line({-w / 2, k * s}, {w / 2, k * s});
    for (int k = 1; k <= ny; ++k) line({-w / 2, -k * s}, {w / 2, -k * s});
  }

  if (Formulas.size() == 1) {
    // A single point has no neighbour to join, so it becomes a level line starting on the vertical
    // axis. Its height is measured from the centre: 0.25 of a height of 200 is 50.
    if (const auto& p = Formulas[0])
      AddSegment(vh, {0, h * p->heightPercent}, {w * p->lengthPercent, h * p->heightPercent}, p->FormulaColor,
                 p->FormulaWidth);
  } else {
    // Comparing i + 1 with the size keeps an empty list out of the loop; size() - 1 would wrap
    // round to a huge unsigned number.
    for (std::size_t i = 0; i + 1 < Formulas.size(); ++i) {
      const auto &a = Formulas[i], &b = Formulas[i + 1];
      // A null point breaks the polyline, leaving out the segments on both sides of it.
      if (!a || !b) continue;
      // Fractions count from the lower left corner, so half the rectangle is subtracted: at a
      // width of 300, 0 maps to -150 and 0.5 to 0.
      AddSegment(vh, {w * a->lengthPercent - w / 2, h * a->heightPercent - h / 2},
                 {w * b->lengthPercent - w / 2, h * b->heightPercent - h / 2}, a->FormulaColor, a->FormulaWidth);
    }
  }
}

Vector2 PolyLineChart::getScreenPosition(const plat::Transform& trans, Vector2 result) {
  const plat::Vector3 own = trans.localPosition();
  result = result + Vector2{own.x, own.y};
  // Only positions are added up, so scale and rotation of the ancestors have no effect on the
  // result.
  for (const plat::Transform* p = trans.parent(); p && p->parent(); p = p->parent()) {
    const plat::Vector3 lp = p->localPosition();
    result = result + Vector2{lp.x, lp.y};
  }
  return result;
}

Vector2 PolyLineChart::local2Screen(Vector2 parentPos, Vector2 localPosition) {
  const Vector2 v = parentPos + localPosition;
  // On a screen of 800 by 600 the canvas point (100, 50) becomes (500, 250).
  return {static_cast<float>(plat::Screen::width()) / 2 + v.x, static_cast<float>(plat::Screen::height()) / 2 - v.y};
}

void PolyLineChart::OnGUI() {
  // Cleared before the early return, so hiding the axes also removes the captions of the previous
  // pass.
  captions_.clear();
  if (!GraphBase || !GraphBase->ShowXYAxisUnit) return;
  const FunctionalGraphBase& g = *GraphBase;
  const Vector2 at = getScreenPosition(*transform(), {0, 0});
  captions_.push_back({g.XAxisUnit, local2Screen(at, _xPoint) + Vector2{20, 0}, g.FontSize, g.FontColor, true,
                       plat::TextAnchor::MiddleLeft});
  // GUI y grows downwards, so subtracting 20 puts this caption above the end of the axis.
  captions_.push_back({g.YAxisUnit, local2Screen(at, _yPoint) - Vector2{0, 20}, g.FontSize, g.FontColor, true,
                       plat::TextAnchor::MiddleCenter});
}

}  // namespace Client
