/*
 * Feeds the alignment into the base row and column layout: Measure and Place both derive
 * reverseArrangement from IsRight just before calling the base routine. The two concrete groups
 * differ in the isVertical flag they pass, while axis 0 handles widths and axis 1 heights.
 */
#include "Client/Toolkit/Masks/NodeLayoutGroup.h"

namespace Client {

void NodeHorizontalOrVerticalLayoutGroup::Reflect(plat::TypeBuilder<NodeHorizontalOrVerticalLayoutGroup>& t) {
  using G = NodeHorizontalOrVerticalLayoutGroup;
  t.Property("spacing", &G::GetSpacing, &G::SetSpacing)
      .Property("childForceExpandWidth", &G::GetChildForceExpandWidth, &G::SetChildForceExpandWidth)
      .Property("childForceExpandHeight", &G::GetChildForceExpandHeight, &G::SetChildForceExpandHeight)
      .Property("childControlWidth", &G::GetChildControlWidth, &G::SetChildControlWidth)
      .Property("childControlHeight", &G::GetChildControlHeight, &G::SetChildControlHeight)
      .Property("childScaleWidth", &G::GetChildScaleWidth, &G::SetChildScaleWidth)
      .Property("childScaleHeight", &G::GetChildScaleHeight, &G::SetChildScaleHeight);
  t.Method("IsRight", &G::IsRight);
}

bool NodeHorizontalOrVerticalLayoutGroup::IsRight() const {
  return childAlignment == plat::TextAnchor::UpperRight || childAlignment == plat::TextAnchor::MiddleRight ||
         childAlignment == plat::TextAnchor::LowerRight;
}

void NodeHorizontalOrVerticalLayoutGroup::Measure(int axis, bool isVertical) {
  // Any value set on reverseArrangement from outside is overwritten here and in Place; the
  // alignment alone decides.
  reverseArrangement = IsRight();
  CalcAlongAxis(axis, isVertical);
}

void NodeHorizontalOrVerticalLayoutGroup::Place(int axis, bool isVertical) {
  reverseArrangement = IsRight();
  SetChildrenAlongAxis(axis, isVertical);
}

void NodeHorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  // The base step comes first, since it prepares the children that Measure works on. The vertical
  // pass does not repeat it and relies on this one having run.
  LayoutGroup::CalculateLayoutInputHorizontal();
  Measure(0, false);
}

void NodeVerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  Measure(0, true);
}

}  // namespace Client
