#pragma once
// Layout groups place their children's rectangles: horizontal and vertical rows (sizes between
// the children's minimum and preferred sizes, surplus space shared by flexible size, alignment
// of what is left), and grids of fixed cells. A group is also a layout element of its parent
// (its children's total sizes plus padding), so groups nest.
//
// A group lays its children out in its LateUpdate when it was marked dirty (SetDirty), enabled,
// or its rectangle or active children changed; LayoutRebuilder::ForceRebuildLayoutImmediate
// does it at once for a subtree (children's sizes first, then each group top-down, width then
// height). Children are hung from the group's top-left corner.
#include <vector>

#include "Platform/Math/Vector2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/UI/LayoutElement.h"
#include "Platform/UI/TextGenerator.h"

namespace plat {

class RectTransform;

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

class LayoutGroup : public Behaviour, public ILayoutElement {
  PLAT_COMPONENT(LayoutGroup, Behaviour, "Platform.LayoutGroup")

 public:
  LayoutGroup() = default;
  LayoutGroup(const LayoutGroup& o) : Behaviour(o), padding(o.padding), childAlignment(o.childAlignment) {}

  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // The active children with rect transforms that do not ignore layout, in sibling order.
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override {}
  virtual void SetLayoutHorizontal() {}
  virtual void SetLayoutVertical() {}

  float minWidth() const override { return total_[0][0]; }
  float preferredWidth() const override { return total_[0][1]; }
  float flexibleWidth() const override { return total_[0][2]; }
  float minHeight() const override { return total_[1][0]; }
  float preferredHeight() const override { return total_[1][1]; }
  float flexibleHeight() const override { return total_[1][2]; }

  void SetDirty() { dirty_ = true; }
  void OnEnable() override { dirty_ = true; }
  void LateUpdate() override;

 protected:
  float GetTotalMinSize(int axis) const { return total_[axis][0]; }
  float GetTotalPreferredSize(int axis) const { return total_[axis][1]; }
  float GetTotalFlexibleSize(int axis) const { return total_[axis][2]; }
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  // The offset from the group's edge that aligns `requiredSpaceWithoutPadding` in the free space.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // The same for a group whose own size on `axis` is already known (a pass over the children
  // measures it once).
  float StartOffsetWithin(float available, int axis, float requiredSpaceWithoutPadding) const;
  float GetAlignmentOnAxis(int axis) const;
  // Hangs the child from the top-left corner on `axis` at `pos` (from the edge) with `size`.
  static void SetChildAlongAxis(RectTransform& rect, int axis, float pos, float size);
  static void SetChildAlongAxis(RectTransform& rect, int axis, float pos);
  static void SetChildAlongAxisWithScale(RectTransform& rect, int axis, float pos, float size, float scaleFactor);
  static void SetChildAlongAxisWithScale(RectTransform& rect, int axis, float pos, float scaleFactor);
  Vector2 OwnSize() const;

 private:
  void CollectChildren();
  float total_[2][3] = {{0, 0, 0}, {0, 0, 0}};
  std::vector<RectTransform*> rectChildren_;
  bool dirty_ = true;
  Vector2 builtSize_;
  std::size_t builtChildren_ = 0;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  PLAT_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup, "Platform.HorizontalOrVerticalLayoutGroup")

 public:
  HorizontalOrVerticalLayoutGroup() = default;
  HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

  float spacing = 0;
  bool childForceExpandWidth = true, childForceExpandHeight = true;
  bool childControlWidth = true, childControlHeight = true;
  bool childScaleWidth = false, childScaleHeight = false;
  bool reverseArrangement = false;

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min,
                     float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  PLAT_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup, "Platform.HorizontalLayoutGroup")

 public:
  HorizontalLayoutGroup() = default;
  HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  PLAT_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup, "Platform.VerticalLayoutGroup")

 public:
  VerticalLayoutGroup() = default;
  VerticalLayoutGroup(const VerticalLayoutGroup&) = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class GridLayoutGroup final : public LayoutGroup {
  PLAT_COMPONENT(GridLayoutGroup, LayoutGroup, "Platform.GridLayoutGroup")

 public:
  GridLayoutGroup() = default;
  GridLayoutGroup(const GridLayoutGroup&) = default;

  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Vector2 cellSize{100, 100};
  Vector2 spacing;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }

 private:
  void SetCellsAlongAxis(int axis);
};

// Sizes its own rectangle to its layout sizes (for example a label to its text, a list's content to
// its group), on each axis that is not Unconstrained; every late step, and in rebuilds before the
// groups on the same object lay out the children.
class ContentSizeFitter final : public Behaviour {
  PLAT_COMPONENT(ContentSizeFitter, Behaviour, "Platform.ContentSizeFitter")

 public:
  ContentSizeFitter() = default;
  ContentSizeFitter(const ContentSizeFitter&) = default;
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void SetLayoutHorizontal() { Fit(0); }
  void SetLayoutVertical() { Fit(1); }
  void LateUpdate() override;

 private:
  void Fit(int axis);
};

namespace LayoutRebuilder {
// Lays out every group in the subtree of `rt` now.
void ForceRebuildLayoutImmediate(RectTransform& rt);
}  // namespace LayoutRebuilder

}  // namespace plat
