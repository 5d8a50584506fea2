/*
 * Slides a row of cells past a view and wraps them round, so that a few children seem endless.
 * Drag events shift the cells together, while the end of a drag, MoveToIndex and the auto-loop
 * timer only store a correction that Update works off in steps. Update also wraps at most one cell
 * per call and derives the current index from where the header cell stands. The view comes from
 * AwakeCarousel; until that has run, layout and drags do nothing.
 */
#include "Client/Toolkit/Carousel/ImageCarousel.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/UI/EventData.h"

namespace Client {

using plat::RectTransform;
using plat::Vector2;
using plat::Vector3;

void ImageCarousel::Reflect(plat::TypeBuilder<ImageCarousel>& t) {
  t.Field("CellSize", &ImageCarousel::CellSize)
      .Field("Spacing", &ImageCarousel::Spacing)
      .Field("MoveAxis", &ImageCarousel::MoveAxis)
      .Field("TweenStepCount", &ImageCarousel::TweenStepCount)
      .Field("AutoLoop", &ImageCarousel::AutoLoop)
      .Field("LoopSpace", &ImageCarousel::LoopSpace)
      .Field("LoopDir", &ImageCarousel::LoopDir)
      .Field("Drag", &ImageCarousel::Drag)
      .Field("OnIndexChange", &ImageCarousel::OnIndexChange);
  t.Method("AwakeCarousel", &ImageCarousel::AwakeCarousel)
      .Method("MoveToIndex", &ImageCarousel::MoveToIndex)
      .Method("CurrentIndex", &ImageCarousel::CurrentIndex)
      .Method("CellCount", &ImageCarousel::CellCount);
}

// A copy is asleep: its view and header are its own object's, found when it wakes.
ImageCarousel::ImageCarousel(const ImageCarousel& o)
    : Behaviour(o),
      CellSize(o.CellSize),
      Spacing(o.Spacing),
      MoveAxis(o.MoveAxis),
      TweenStepCount(o.TweenStepCount),
      AutoLoop(o.AutoLoop),
      LoopSpace(o.LoopSpace),
      LoopDir(o.LoopDir),
      Drag(o.Drag),
      OnIndexChange(o.OnIndexChange) {}

void ImageCarousel::AwakeCarousel() {
  if (awake) return;
  awake = true;
  auto* own = dynamic_cast<RectTransform*>(transform());
  if (CellSize.x == 0 && CellSize.y == 0 && own) CellSize = own->sizeDelta;
  viewRectTran = own ? own->Handle<RectTransform>() : plat::Weak<RectTransform>();
  // ReportIndex measures the index by this cell, wherever LoopCell later puts it among its
  // siblings.
  RectTransform* first = GetChild(own, 0);
  header_ = first ? first->Handle<RectTransform>() : plat::Weak<RectTransform>();
}

int ImageCarousel::CellCount() const { return static_cast<int>(transform()->childCount()); }

// Gives null for a null parent, an index out of range or a child of another transform type, so
// callers may ask an empty view for child -1.
RectTransform* ImageCarousel::GetChild(const RectTransform* parent, int index) {
  if (!parent || index < 0 || static_cast<std::size_t>(index) >= parent->childCount()) return nullptr;
  return dynamic_cast<RectTransform*>(parent->GetChild(static_cast<std::size_t>(index)));
}

void ImageCarousel::LayoutComplete() { throw std::logic_error("ImageCarousel.LayoutComplete is not implemented"); }
void ImageCarousel::GraphicUpdateComplete() {
  throw std::logic_error("ImageCarousel.GraphicUpdateComplete is not implemented");
}

// The component across the move axis is zero, so callers can add the whole vector to a position.
Vector2 ImageCarousel::Pitch() const {
  return MoveAxis == Axis::Horizontal ? Vector2{CellSize.x + Spacing.x, 0} : Vector2{0, CellSize.y + Spacing.y};
}

void ImageCarousel::OnEnable() { Layout(); }

void ImageCarousel::Layout() {
  RectTransform* view = viewRectTran.get();
  if (!view) return;
  const Vector2 p = Pitch();
  for (std::size_t i = 0; i < view->childCount(); ++i) {
    auto* cell = dynamic_cast<RectTransform*>(view->GetChild(i));
    if (!cell) continue;
    // Sibling order is position order: cells 200 wide with a spacing of 10 stand at 0, 210 and
    // 420. LoopCell keeps this order, and the edge and nearest-cell searches rely on it.
    cell->anchoredPosition = p * static_cast<float>(i);
    cell->sizeDelta = CellSize;
  }
}

void ImageCarousel::AddChild(RectTransform* t) {
  RectTransform* view = viewRectTran.get();
  if (!t || !view) return;
  // Read before `t` is parented, since afterwards `t` itself would be the last child.
  RectTransform* last = GetChild(view, static_cast<int>(view->childCount()) - 1);
  if (last == t) last = nullptr;
  t->SetParent(view, false);
  t->SetAsLastSibling();
  if (view->childCount() == 1 || !last) {
    t->anchoredPosition = {0, 0};
    header_ = t->Handle<RectTransform>();
  } else {
    t->anchoredPosition = last->anchoredPosition + Pitch();
  }
}

void ImageCarousel::OnBeginDrag(plat::PointerEventData& e) {
  if (!Drag || e.button != plat::InputButton::Left || !isActiveAndEnabled()) return;
  RectTransform* view = viewRectTran.get();
  Vector2 local;
  if (view && plat::RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position, nullptr, local)) {
    m_Dragging = true;
    m_PrePos = local;
  }
}

void ImageCarousel::OnDrag(plat::PointerEventData& e) {
  if (!Drag || e.button != plat::InputButton::Left || !isActiveAndEnabled()) return;
  RectTransform* view = viewRectTran.get();
  Vector2 local;
  if (!view || !plat::RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position, nullptr, local))
    return;
  // A drag takes over from a running snap; OnEndDrag works out a new correction.
  m_IsNormalizing = false;
  m_CurrentPos = {0, 0};
  m_currentStep = 0;
  // Movement since the previous event, in the view's local units. The part across the move axis is
  // zeroed, which keeps the cells on their line.
  Vector2 by = local - m_PrePos;
  by[1 - AxisIndex()] = 0;
  MoveCells(by);
  m_PrePos = local;
}

void ImageCarousel::OnEndDrag(plat::PointerEventData& /*e*/) {
  if (!Drag) return;
  m_Dragging = false;
  StartSnap(CalcCorrectDeltaPos());
}

void ImageCarousel::StartSnap(Vector2 correction) {
  // The cells move by the negative of this offset. It stays unchanged during the snap, so each
  // step takes an equal share.
  m_CurrentPos = correction;
  m_currentStep = 0;
  m_IsNormalizing = true;
}

void ImageCarousel::MoveToIndex(std::int32_t ind) {
  if (m_IsNormalizing || ind == m_index) return;
  // The first term removes any offset left from the resting position. `ind` may lie outside the
  // cell range: with five cells the auto loop goes from 4 to 5, one pitch on, and ReportIndex
  // reads 0 once the header has wrapped.
  StartSnap(CalcCorrectDeltaPos() + Pitch() * static_cast<float>(ind - m_index));
}

void ImageCarousel::MoveCells(Vector2 by) {
  RectTransform* view = viewRectTran.get();
  if (!view) return;
  for (std::size_t i = 0; i < view->childCount(); ++i)
    if (auto* cell = dynamic_cast<RectTransform*>(view->GetChild(i))) cell->anchoredPosition += by;
}

Vector2 ImageCarousel::CalcCorrectDeltaPos() const {
  RectTransform* view = viewRectTran.get();
  if (!view) return {0, 0};
  const RectTransform* best = nullptr;
  float bestDist = 0;
  for (std::size_t i = 0; i < view->childCount(); ++i) {
    auto* cell = dynamic_cast<RectTransform*>(view->GetChild(i));
    if (!cell) continue;
    const float dist = std::abs(cell->anchoredPosition.x) + std::abs(cell->anchoredPosition.y);
    // Distances fall and then rise along the siblings, so the search stops at the first cell
    // farther off than the best. On a tie the later cell wins: of cells at -105 and 105, the one
    // at 105.
    if (!best || dist <= bestDist) {
      best = cell;
      bestDist = dist;
    } else {
      break;
    }
  }
  return best ? best->anchoredPosition : Vector2{0, 0};
}

bool ImageCarousel::ContentIsLongerThanRect() const {
  RectTransform* view = viewRectTran.get();
  if (!view) return false;
  const int a = AxisIndex();
  // No spacing follows the last cell: five cells of 100 with a spacing of 10 give 550 - 10 = 540.
  const float content = Pitch()[a] * static_cast<float>(CellCount()) - Spacing[a];
  return content > view->rect().size()[a];
}

int ImageCarousel::GetBoundaryState() const {
  RectTransform* view = viewRectTran.get();
  RectTransform* first = GetChild(view, 0);
  RectTransform* last = GetChild(view, CellCount() - 1);
  if (!first || !last) return 0;
  std::array<Vector3, 4> f, l, v;  // bottom-left, top-left, top-right, bottom-right
  first->GetWorldCorners(f);
  last->GetWorldCorners(l);
  view->GetWorldCorners(v);
  if (MoveAxis == Axis::Horizontal) {
    // The leading edge is tested first, so -1 wins when both ends lie inside the view.
    if (f[0].x >= v[0].x) return -1;
    if (l[2].x < v[2].x) return 1;
  } else {
    if (f[0].y >= v[0].y) return -1;
    if (l[2].y < v[2].y) return 1;
  }
  return 0;
}

void ImageCarousel::LoopCell(int state) {
  RectTransform* view = viewRectTran.get();
  RectTransform* first = GetChild(view, 0);
  RectTransform* last = GetChild(view, CellCount() - 1);
  if (!first || !last || first == last) return;
  if (state == 1) {
    // The cell is placed one pitch from its new neighbour, which keeps the row even in mid-drag.
    // Its sibling place must change with its position.
    first->SetAsLastSibling();
    first->SetAnchoredPosition3D({last->anchoredPosition.x + Pitch().x, last->anchoredPosition.y + Pitch().y, 0});
  } else if (state == -1) {
    last->SetAsFirstSibling();
    last->SetAnchoredPosition3D({first->anchoredPosition.x - Pitch().x, first->anchoredPosition.y - Pitch().y, 0});
  }
}

void ImageCarousel::EndSnap() {
  m_IsNormalizing = false;
  m_currentStep = 0;
  m_CurrentPos = {0, 0};
}

void ImageCarousel::TweenToCorrect() {
  // No steps to take: the whole correction at once, and the snap is over.
  if (TweenStepCount <= 0) {
    MoveCells(-m_CurrentPos);
    EndSnap();
    return;
  }
  // A correction of 210 in 50 steps moves the cells by -4.2 each time.
  MoveCells(-m_CurrentPos * (1.0f / static_cast<float>(TweenStepCount)));
  ++m_currentStep;
}

void ImageCarousel::ReportIndex() {
  RectTransform* h = header_.get();
  if (!h) return;
  const int a = AxisIndex();
  // One less than the pitch, so a header that stopped slightly short still counts as arrived: at a
  // pitch of 210, -419.9 / 209 truncates to -2, index 2.
  const float unit = CellSize[a] + Spacing[a] - 1;
  if (!(unit != 0) || !std::isfinite(unit)) return;
  const float qf = std::trunc(h->anchoredPosition[a] / unit);
  // Checked before the cast, because converting a float outside the range of int is undefined.
  if (!std::isfinite(qf) || std::abs(qf) > 1e9f) return;
  const int q = static_cast<int>(qf);
  // A positive quotient means the header has wrapped to the far end: with five cells, 1 gives
  // index 4.
  const int index = q <= 0 ? -q : CellCount() - q;
  m_index = index;
  if (index != m_preIndex) {
    if (OnIndexChange) OnIndexChange(index);
    m_preIndex = index;
  }
}

void ImageCarousel::Update() {
  if (!awake || !ContentIsLongerThanRect()) return;
  LoopCell(GetBoundaryState());
  if (m_IsNormalizing && !m_Dragging) {
    // Tested before moving, so 50 steps take 50 updates and the next one only ends the snap; the
    // index report waits for the update after it.
    if (m_currentStep == TweenStepCount) {
      EndSnap();
      return;
    }
    TweenToCorrect();
  }
  if (AutoLoop && !m_IsNormalizing && !m_Dragging) {
    // Only idle time counts; a snap or a drag holds the timer where it is.
    currTimeDelta += plat::Time::deltaTime();
    if (currTimeDelta > LoopSpace) {
      currTimeDelta = 0;
      MoveToIndex(m_index + LoopDir);
    }
  }
  ReportIndex();
}

}  // namespace Client
