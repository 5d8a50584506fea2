/*
 * Places interface rectangles on the screen by walking from an object up through its parents.
 * FrameOf recurses until it reaches a root canvas, or the top of the hierarchy where the screen
 * stands in, and ChildFrame then applies the anchors of each rect transform on the way back down.
 * The public queries read the resulting frame, so nothing is cached and a change to a field shows
 * in the next call. The setters work backwards, solving sizeDelta and anchoredPosition for a
 * wanted edge or size.
 */
#include "Platform/UI/RectTransform.h"

#include "Platform/App/Application.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/UI/Canvas.h"

namespace plat {
namespace {

// A nested or disabled canvas gives null here, so FrameOf places its object like an ordinary
// child.
const Canvas* DrivingCanvas(const GameObject& g) {
  const Canvas* c = g.GetComponent<Canvas>();
  return c && c->isActiveAndEnabled() && c->isRootCanvas() ? c : nullptr;
}

RectFrame ScreenFrame() { return {{0.0f, 0.0f}, {1.0f, 1.0f}, FullScreenRect()}; }

RectFrame ParentFrameOf(const Transform& t) {
  const Transform* p = t.parent();
  return p ? FrameOf(*p->gameObject()) : ScreenFrame();
}

}  // namespace

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("pivot", &RectTransform::pivot)
      .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin)
      .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax)
      .Property("rect", &RectTransform::rect);
}

Rect FullScreenRect() {
  return {0.0f, 0.0f, static_cast<float>(Application::screenWidth()), static_cast<float>(Application::screenHeight())};
}

RectFrame CanvasFrame(float s) {
  // The negated test also catches NaN, so the division below gets a positive scale.
  if (!(s > 0.0f)) s = 1.0f;
  const Rect screen = FullScreenRect();
  // On a 1920x1080 screen with s = 2 the size is 960x540 units, running from (-480, -270) around
  // an origin at pixel (960, 540).
  const Vector2 size = screen.size() / s;
  return {screen.center(), {s, s}, {size * -0.5f, size}};
}

RectFrame ChildFrame(const RectTransform& c, const RectFrame& parent) {
  const Vector2 psize = parent.rect.size();
  const Vector2 size = Vector2::Scale(psize, c.anchorMax - c.anchorMin) + c.sizeDelta;
  const Vector2 ref = parent.rect.min() +
                      Vector2::Scale(psize, c.anchorMin + Vector2::Scale(c.anchorMax - c.anchorMin, c.pivot));
  // With centred anchors and pivot in a parent rectangle centred on its origin, ref is (0, 0), so
  // anchoredPosition (100, 40) is the pivot in parent units. A parent scale of 2 and origin (800,
  // 600) then give the origin (1000, 680).
  const Vector2 pivotInParent = ref + c.anchoredPosition;
  const Vector3 ls = c.localScale();
  RectFrame f;
  f.origin = parent.origin + Vector2::Scale(parent.scale, pivotInParent);
  f.scale = Vector2::Scale(parent.scale, {ls.x, ls.y});
  f.rect = {-Vector2::Scale(size, c.pivot), size};
  return f;
}

RectFrame FrameOf(const GameObject& g, bool* covers) {
  // The canvas is tested first because its own rect transform must not be placed by anchors; this
  // also ends the recursion.
  if (const Canvas* c = DrivingCanvas(g)) {
    if (covers) *covers = true;
    return CanvasFrame(c->scaleFactor);
  }
  if (const RectTransform* rt = AsRect(g.transform())) {
    if (covers) *covers = true;
    return ChildFrame(*rt, ParentFrameOf(*rt));
  }
  if (covers) *covers = false;
  // A plain transform adds nothing, so its own position and scale do not affect the rectangles
  // below it.
  return ParentFrameOf(g.transform());
}

bool ScreenRectOf(const GameObject& g, Rect& out) {
  bool covers = false;
  const RectFrame f = FrameOf(g, &covers);
  // When the result is false, out keeps what the caller had in it.
  if (covers) out = f.ScreenRect();
  return covers;
}

Rect RectTransform::Place(const RectTransform& c, const Rect& parentRect) {
  return ChildFrame(c, {{0.0f, 0.0f}, {1.0f, 1.0f}, parentRect}).ScreenRect();
}

Rect RectTransform::rect() const {
  if (const GameObject* g = gameObject()) return FrameOf(*g).rect;
  return ChildFrame(*this, ScreenFrame()).rect;
}

Rect RectTransform::screenRect() const {
  if (const GameObject* g = gameObject()) return FrameOf(*g).ScreenRect();
  return ChildFrame(*this, ScreenFrame()).ScreenRect();
}

void RectTransform::GetLocalCorners(std::array<Vector3, 4>& out) const {
  const Rect r = rect();
  out = {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
         Vector3{r.xMax(), r.yMin(), 0}};
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& out) const {
  const Rect r = screenRect();
  out = {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
         Vector3{r.xMax(), r.yMin(), 0}};
}

void RectTransform::SetOffsetMin(Vector2 v) {
  const Vector2 d = v - offsetMin();
  sizeDelta -= d;
  // Offsetting by the share beyond the pivot keeps offsetMax where it was. With pivot 0.5 and d =
  // 10 the size shrinks by 10 and the pivot moves by 5.
  anchoredPosition += Vector2::Scale(d, Vector2::one - pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 d = v - offsetMax();
  sizeDelta += d;
  anchoredPosition += Vector2::Scale(d, pivot);
}

void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
  anchoredPosition = {v.x, v.y};
  Vector3 p = localPosition();
  p.z = v.z;
  SetLocalPosition(p);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const RectFrame parent = gameObject() ? ParentFrameOf(*this) : ScreenFrame();
  // For a parent 800 wide and anchors at 0.25 and 0.75 the span is 400, so a size of 500 needs a
  // sizeDelta of 100.
  sizeDelta[i] = size - parent.rect.size()[i] * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int axis = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float a = end ? 1.0f : 0.0f;
  anchorMin[axis] = a;
  anchorMax[axis] = a;
  sizeDelta[axis] = size;
  // Measured from the far edge the position is negative: inset 10, size 100 and pivot 0.5 give
  // -60, which leaves the rectangle's end at -10.
  anchoredPosition[axis] = end ? -inset - size * (1.0f - pivot[axis]) : inset + size * pivot[axis];
}

namespace RectTransformUtility {

bool RectangleContainsScreenPoint(const RectTransform& rt, Vector2 p, const Camera*) {
  return rt.screenRect().Contains(p);
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vector2 p, const Camera*, Vector2& local) {
  const RectFrame f = rt.gameObject() ? FrameOf(*rt.gameObject()) : ChildFrame(rt, ScreenFrame());
  // A zero scale has no inverse, so the point is refused before the division and local stays
  // unwritten.
  if (f.scale.x == 0.0f || f.scale.y == 0.0f) return false;
  local = (p - f.origin) / f.scale;
  return true;
}

}  // namespace RectTransformUtility
}  // namespace plat
