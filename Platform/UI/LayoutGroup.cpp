/*
 * Measures layout sizes and then places child rectangles, one axis at a time. The rebuilder walks
 * a subtree bottom-up so each group can total its children into total_, then top-down so each
 * parent's size is settled before its children are placed. The horizontal measuring step also
 * gathers the child list that the three later steps reuse, so it has to come first. Width is
 * finished before height is measured, because a height may depend on the width just given.
 * LateUpdate starts this sequence when it sees a reason to.
 */
#include "Platform/UI/LayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Platform/Base/CrossCast.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/RectTransform.h"

namespace plat {
namespace {

float Axis(const Vector3& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

// ---- LayoutGroup ----

void LayoutGroup::CollectChildren() {
  // The list holds plain pointers it does not own and is refreshed only here, during horizontal
  // measuring. A child added, removed or hidden later is not reflected until the next rebuild.
  rectChildren_.clear();
  const Transform* t = transform();
  if (!t) return;
  for (std::size_t i = 0; i < t->childCount(); ++i) {
    RectTransform* c = AsRect(t->GetChild(i));
    if (!c || !c->gameObject()->activeInHierarchy() || c->gameObject()->IsDestroyed()) continue;
    if (LayoutUtility::IgnoresLayout(*c)) continue;
    rectChildren_.push_back(c);
  }
}

// Overrides call this first, since their totals are computed from the list it fills.
void LayoutGroup::CalculateLayoutInputHorizontal() { CollectChildren(); }

// The second index is 0 for minimum, 1 for preferred and 2 for flexible, the order the size
// getters in the header read.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  total_[axis][0] = totalMin;
  total_[axis][1] = totalPreferred;
  total_[axis][2] = totalFlexible;
}

// Without a RectTransform the size is zero, so callers need no null check.
Vector2 LayoutGroup::OwnSize() const {
  const auto* rt = CachedCast<const RectTransform>(transform());
  return rt ? rt->rect().size() : Vector2{};
}

// Treats the anchor as a cell of a 3 by 3 grid numbered row by row, giving 0, 0.5 or 1 for start,
// middle and end. Value 5 gives 5 % 3 = 2, so 1.0 across, and 5 / 3 = 1, so 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  return StartOffsetWithin(OwnSize()[axis], axis, requiredSpaceWithoutPadding);
}

// With 200 available, padding 10 on both sides and content of 100, the surplus is 80, and centring
// starts at 10 + 40 = 50. A negative surplus is kept: content that is too large spills over at the
// end, on both sides or at the start, depending on the alignment.
float LayoutGroup::StartOffsetWithin(float available, int axis, float requiredSpaceWithoutPadding) const {
  const float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  const float surplus = available - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& rect, int axis, float pos, float size) {
  SetChildAlongAxisWithScale(rect, axis, pos, size, 1.0f);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& rect, int axis, float pos) {
  SetChildAlongAxisWithScale(rect, axis, pos, 1.0f);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform& rect, int axis, float pos, float size, float scaleFactor) {
  // The size must be stored first, because the overload called next reads it back to work out the
  // pivot position.
  rect.sizeDelta[axis] = size;
  SetChildAlongAxisWithScale(rect, axis, pos, scaleFactor);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform& rect, int axis, float pos, float scaleFactor) {
  // Hung from the top-left corner: x grows to the right, y downwards from the top.
  rect.anchorMin[axis] = axis == 0 ? 0.0f : 1.0f;
  // Both anchors meet in one point on this axis, which lets sizeDelta stand for the child's full
  // size below.
  rect.anchorMax[axis] = rect.anchorMin[axis];
  const float size = rect.sizeDelta[axis];
  // Converts an edge position to a pivot position. At pos 10 with pivot 0.5 and scale 1, a width
  // of 100 gives x = 10 + 50 = 60, and a height of 40 gives y = -10 - 20 = -30. The scale applies
  // to the distance from edge to pivot, not to the stored size.
  rect.anchoredPosition[axis] = axis == 0 ? pos + size * rect.pivot[axis] * scaleFactor
                                          : -pos - size * (1.0f - rect.pivot[axis]) * scaleFactor;
}

void LayoutGroup::LateUpdate() {
  const Vector2 size = OwnSize();
  std::size_t active = 0;
  if (const Transform* t = transform())
    for (std::size_t i = 0; i < t->childCount(); ++i)
      if (t->GetChild(i)->gameObject()->activeInHierarchy()) ++active;
  // Only the dirty flag, the group's size and the number of active children are checked. Changes
  // to spacing, padding, alignment or sibling order go unnoticed here and need SetDirty.
  if (!dirty_ && size == builtSize_ && active == builtChildren_) return;
  // The state is recorded before the rebuild, so a SetDirty made during it survives to the next
  // late step. If the rebuild changes the group's own size, the next step sees a difference and
  // lays out again.
  dirty_ = false;
  builtSize_ = size;
  builtChildren_ = active;
  if (auto* rt = dynamic_cast<RectTransform*>(transform())) LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
}

// ---- horizontal and vertical ----

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
  // A child whose size is not controlled offers its current size as both minimum and preferred, so
  // it neither shrinks nor grows by itself.
  if (!controlSize) {
    min = child.sizeDelta[axis];
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Forced expansion gives a child at least one share of the surplus, even one without control.
  // Such a child gets a larger cell but keeps its own size inside it.
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  // True when measuring across the direction of the row: height for a horizontal group, width for
  // a vertical one. Across, the largest child decides the total; along, the children add up.
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  for (RectTransform* child : rectChildren()) {
    float min, preferred, flexible;
    GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
    const float scale = useScale ? Axis(child->localScale(), axis) : 1.0f;
    if (alongOtherAxis) {
      totalMin = std::max(min * scale + combinedPadding, totalMin);
      totalPreferred = std::max(preferred * scale + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible * scale, totalFlexible);
    } else {
      // Each child adds one gap, and the extra one is taken off after the loop. Padding of 20,
      // children of 50 and 30 and spacing of 5 give 20 + 55 + 35 - 5 = 105.
      totalMin += min * scale + spacing;
      totalPreferred += preferred * scale + spacing;
      totalFlexible += flexible * scale;
    }
  }
  // An empty group added no gap, so subtracting one would make it smaller than its padding.
  if (!alongOtherAxis && !rectChildren().empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  // Keeps preferred from falling below minimum, so the interpolation in SetChildrenAlongAxis has a
  // positive divisor whenever the two differ.
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Uses the totals stored by CalcAlongAxis for the same axis, so that must have run with the
// current children and settings.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const float size = OwnSize()[axis];
  const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
  const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float alignment = GetAlignmentOnAxis(axis);
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& kids = rectChildren();
  const int n = static_cast<int>(kids.size());
  // Reversal changes only the order of visiting, not the child list: with three children the
  // indices run 2, 1, 0.
  auto childAt = [&](int k) { return kids[static_cast<std::size_t>(reverseArrangement ? n - 1 - k : k)]; };
  if (alongOtherAxis) {
    const float inner = size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    for (int k = 0; k < n; ++k) {
      RectTransform* child = childAt(k);
      float min, preferred, flexible;
      GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
      const float scale = useScale ? Axis(child->localScale(), axis) : 1.0f;
      // A flexible child takes the whole inner space; others stop at their preferred size. With
      // size 200, inner 180, minimum 50 and preferred 100, that is 180 or 100.
      const float required = std::clamp(inner, min, flexible > 0 ? size : preferred);
      const float start = StartOffsetWithin(size, axis, required * scale);
      if (controlSize) {
        SetChildAlongAxisWithScale(*child, axis, start, required, scale);
      } else {
        // An uncontrolled child is aligned inside its cell instead of resized. A child of 60 in a
        // cell of 180, centred, is moved by 60.
        const float offsetInCell = (required - child->sizeDelta[axis]) * alignment;
        SetChildAlongAxisWithScale(*child, axis, start + offsetInCell, scale);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float flexMultiplier = 0;
  // Space beyond the preferred total goes either to alignment or to the children. Without flexible
  // sizes the whole row is shifted; otherwise each flexible unit gets an equal part. A surplus of
  // 100 over flexible sizes 1 and 3 gives 25 per unit, so 25 and 75 extra.
  const float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0) {
    if (GetTotalFlexibleSize(axis) == 0)
      pos = StartOffsetWithin(size, axis, GetTotalPreferredSize(axis) -
                                     static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical()));
    else if (GetTotalFlexibleSize(axis) > 0)
      flexMultiplier = surplus / GetTotalFlexibleSize(axis);
  }
  // Shows how far the group has grown from minimum to preferred: size 150 between 100 and 200
  // gives 0.5, so a child with range 20 to 60 gets 40. Equal totals would divide by zero, so the
  // factor stays 0 and children start from their minimum.
  float minMaxLerp = 0;
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
    minMaxLerp = std::clamp((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)),
                            0.0f, 1.0f);
  for (int k = 0; k < n; ++k) {
    RectTransform* child = childAt(k);
    float min, preferred, flexible;
    GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
    const float scale = useScale ? Axis(child->localScale(), axis) : 1.0f;
    float childSize = min + (preferred - min) * minMaxLerp;
    childSize += flexible * flexMultiplier;
    if (controlSize) {
      SetChildAlongAxisWithScale(*child, axis, pos, childSize, scale);
    } else {
      const float offsetInCell = (childSize - child->sizeDelta[axis]) * alignment;
      SetChildAlongAxisWithScale(*child, axis, pos + offsetInCell, scale);
    }
    // The step uses the scaled size, while the size stored on the child is unscaled. Moving by the
    // unscaled size would leave gaps or overlaps between scaled children.
    pos += childSize * scale + spacing;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // The base call refreshes the child list that CalcAlongAxis reads.
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}

// ---- grid ----

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int count = static_cast<int>(rectChildren().size());
  int minColumns = 0, preferredColumns = 0;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount;
  } else if (constraint == Constraint::FixedRowCount) {
    // Rounds up so that the last cells get a column: 7 cells in 3 rows need 3 columns. The small
    // subtraction keeps a tiny rounding excess in an exact division from adding an empty one.
    minColumns = preferredColumns =
        constraintCount > 0 ? static_cast<int>(std::ceil(count / static_cast<float>(constraintCount) - 0.001f)) : 0;
  } else {
    // Can shrink to one column but prefers a roughly square block: 10 cells give a root of about
    // 3.16, so 4 columns.
    minColumns = 1;
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  }
  const float pad = static_cast<float>(padding.horizontal());
  // n columns have n - 1 gaps, hence one spacing is taken off. Padding 20, cells of 100, spacing
  // 10 and 3 columns give 20 + 330 - 10 = 340. The -1 leaves the flexible size unset.
  SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * minColumns - spacing.x,
                        pad + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int count = static_cast<int>(rectChildren().size());
  int minRows = 0;
  if (constraint == Constraint::FixedColumnCount) {
    minRows = constraintCount > 0 ? static_cast<int>(std::ceil(count / static_cast<float>(constraintCount) - 0.001f)) : 0;
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = constraintCount;
  } else {
    // Reads the width set by the preceding horizontal pass; measured earlier, the row count would
    // follow the old width.
    const float width = OwnSize().x;
    // One gap is added to the width because the last column needs none. Width 340, padding 20,
    // cells of 100 and spacing 10 give 330 / 110 = 3 columns, and the small tolerance protects
    // such exact fits.
    const int cellCountX = std::max(
        1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
    minRows = static_cast<int>(std::ceil(count / static_cast<float>(cellCountX)));
  }
  const float minSpace = static_cast<float>(padding.vertical()) + (cellSize.y + spacing.y) * minRows - spacing.y;
  SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const auto& kids = rectChildren();
  const int count = static_cast<int>(kids.size());
  // The horizontal pass only sets anchors and sizes. Positions on both axes wait for the vertical
  // pass, since the arrangement can depend on the final height too.
  if (axis == 0) {
    for (RectTransform* c : kids) {
      c->anchorMin = c->anchorMax = {0, 1};
      c->sizeDelta = cellSize;
    }
    return;
  }
  const Vector2 size = OwnSize();
  int cellCountX = 1, cellCountY = 1;
  auto fit = [&](float length, int pad, float cell, float gap) {
    // A cell step that is not positive has no meaningful fit, so the count is unlimited here and
    // is cut down to the number of children later.
    return cell + gap <= 0 ? INT_MAX
                           : std::max(1, static_cast<int>(std::floor((length - pad + gap + 0.001f) / (cell + gap))));
  };
  if (constraint == Constraint::FixedColumnCount) {
    cellCountX = std::max(1, constraintCount);
    // Integer division rounded up: 7 cells in 3 columns give 2 + 1 = 3 rows.
    if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
  } else if (constraint == Constraint::FixedRowCount) {
    cellCountY = std::max(1, constraintCount);
    if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
  } else {
    cellCountX = fit(size.x, padding.horizontal(), cellSize.x, spacing.x);
    cellCountY = fit(size.y, padding.vertical(), cellSize.y, spacing.y);
  }
  // Splits the corner into two flags, right and bottom: LowerRight is 3, so both are 1.
  const int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
  int perMain, actualX, actualY;
  const int maxCount = std::max(1, count);
  // perMain is where a line wraps, while actualX and actualY describe the block really occupied.
  // Two cells where four columns fit wrap at 4 but occupy 2, so alignment centres those two and
  // not empty columns.
  if (startAxis == Axis::Horizontal) {
    perMain = cellCountX;
    actualX = std::clamp(cellCountX, 1, maxCount);
    actualY = std::clamp(cellCountY, 1, std::max(1, static_cast<int>(std::ceil(count / static_cast<float>(perMain)))));
  } else {
    perMain = cellCountY;
    actualY = std::clamp(cellCountY, 1, maxCount);
    actualX = std::clamp(cellCountX, 1, std::max(1, static_cast<int>(std::ceil(count / static_cast<float>(perMain)))));
  }
  const Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y};
  const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
  for (int i = 0; i < count; ++i) {
    int x, y;
    if (startAxis == Axis::Horizontal) x = i % perMain, y = i / perMain;
    else x = i / perMain, y = i % perMain;
    // Mirrors within the occupied block, so filling starts at the chosen corner: with 4 columns,
    // column 1 becomes column 2.
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    RectTransform& c = *kids[static_cast<std::size_t>(i)];
    SetChildAlongAxis(c, 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
    SetChildAlongAxis(c, 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
  }
}

// ---- fitter ----

void ContentSizeFitter::Fit(int axis) {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  // An unconstrained axis keeps the size it has.
  if (!rt || mode == FitMode::Unconstrained) return;
  const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                              : LayoutUtility::GetPreferredSize(*rt, axis);
  rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::LateUpdate() {
  // There is no dirty check: with either axis constrained, the subtree is measured and laid out at
  // each late step.
  if (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained) return;
  if (auto* rt = dynamic_cast<RectTransform*>(transform())) LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
}

// ---- rebuilding ----

namespace LayoutRebuilder {
namespace {

template <class Fn>
void ForEachElement(GameObject& g, Fn&& fn) {
  // The count is read once, so the callback must not remove components from the object.
  for (std::size_t i = 0, n = g.componentCount(); i < n; ++i) {
    Component* c = g.GetComponentAt(i);
    if (auto* e = CachedCast<ILayoutElement>(c); e && c->isActiveAndEnabled()) fn(*e);
  }
}

template <class Fn>
void ForEachGroup(GameObject& g, Fn&& fn) {
  for (std::size_t i = 0, n = g.componentCount(); i < n; ++i) {
    Component* c = g.GetComponentAt(i);
    if (auto* l = CachedCast<LayoutGroup>(c); l && c->isActiveAndEnabled()) fn(*l);
  }
}

// Children are measured before their parent because a group's totals read their sizes. An inactive
// object ends the walk for its whole subtree.
void Calc(Transform& t, bool horizontal) {
  GameObject& g = *t.gameObject();
  if (!g.activeInHierarchy()) return;
  for (std::size_t i = 0; i < t.childCount(); ++i) Calc(*t.GetChild(i), horizontal);
  ForEachElement(g, [&](ILayoutElement& e) {
    if (horizontal) e.CalculateLayoutInputHorizontal();
    else e.CalculateLayoutInputVertical();
  });
}

void Set(Transform& t, bool horizontal) {
  GameObject& g = *t.gameObject();
  if (!g.activeInHierarchy()) return;
  // The fitter resizes the object first, so that the groups on it divide up the new size and not
  // the old one.
  if (auto* f = g.GetComponent<ContentSizeFitter>(); f && f->isActiveAndEnabled()) {
    if (horizontal) f->SetLayoutHorizontal();
    else f->SetLayoutVertical();
  }
  ForEachGroup(g, [&](LayoutGroup& l) {
    if (horizontal) l.SetLayoutHorizontal();
    else l.SetLayoutVertical();
  });
  // Children come last, because nested groups and fitters work from the rectangles just assigned.
  for (std::size_t i = 0; i < t.childCount(); ++i) Set(*t.GetChild(i), horizontal);
}

}  // namespace

// The order of the four passes matters: children are collected in the first, and the third may
// read widths set by the second.
void ForceRebuildLayoutImmediate(RectTransform& rt) {
  Calc(rt, true);
  Set(rt, true);
  Calc(rt, false);
  Set(rt, false);
}

}  // namespace LayoutRebuilder
}  // namespace plat
