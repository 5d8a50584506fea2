#pragma once
// Horizontal and vertical layout groups that take their children in reverse order when aligned
// to the right: a horizontal row then starts with the first child at the right end, a vertical
// column stacks from the last child at the top.
#include "Platform/UI/LayoutGroup.h"

namespace Client {

class NodeHorizontalOrVerticalLayoutGroup : public plat::HorizontalOrVerticalLayoutGroup {
  PLAT_COMPONENT(NodeHorizontalOrVerticalLayoutGroup, plat::HorizontalOrVerticalLayoutGroup,
                 "Client.NodeHorizontalOrVerticalLayoutGroup")

 public:
  static void Reflect(plat::TypeBuilder<NodeHorizontalOrVerticalLayoutGroup>& t);
  NodeHorizontalOrVerticalLayoutGroup() = default;
  NodeHorizontalOrVerticalLayoutGroup(const NodeHorizontalOrVerticalLayoutGroup&) = default;

  // UpperRight, MiddleRight or LowerRight.
  bool IsRight() const;

  // The properties the module sets: a change marks the layout for rebuilding.
  float GetSpacing() const { return spacing; }
  void SetSpacing(float v) { Set(spacing, v); }
#define CLIENT_NODE_FLAG_(Name, field) \
  bool Get##Name() const { return field; } \
  void Set##Name(bool v) { Set(field, v); }
  CLIENT_NODE_FLAG_(ChildForceExpandWidth, childForceExpandWidth)
  CLIENT_NODE_FLAG_(ChildForceExpandHeight, childForceExpandHeight)
  CLIENT_NODE_FLAG_(ChildControlWidth, childControlWidth)
  CLIENT_NODE_FLAG_(ChildControlHeight, childControlHeight)
  CLIENT_NODE_FLAG_(ChildScaleWidth, childScaleWidth)
  CLIENT_NODE_FLAG_(ChildScaleHeight, childScaleHeight)
#undef CLIENT_NODE_FLAG_

 protected:
  // The order follows the alignment at every step.
  void Measure(int axis, bool isVertical);
  void Place(int axis, bool isVertical);

 private:
  template <class V>
  void Set(V& field, V v) {
    if (field == v) return;
    field = v;
    SetDirty();
  }
};

class NodeHorizontalLayoutGroup final : public NodeHorizontalOrVerticalLayoutGroup {
  PLAT_COMPONENT(NodeHorizontalLayoutGroup, NodeHorizontalOrVerticalLayoutGroup, "Client.NodeHorizontalLayoutGroup")

 public:
  NodeHorizontalLayoutGroup() = default;
  NodeHorizontalLayoutGroup(const NodeHorizontalLayoutGroup&) = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { Measure(1, false); }
  void SetLayoutHorizontal() override { Place(0, false); }
  void SetLayoutVertical() override { Place(1, false); }
};

class NodeVerticalLayoutGroup final : public NodeHorizontalOrVerticalLayoutGroup {
  PLAT_COMPONENT(NodeVerticalLayoutGroup, NodeHorizontalOrVerticalLayoutGroup, "Client.NodeVerticalLayoutGroup")

 public:
  NodeVerticalLayoutGroup() = default;
  NodeVerticalLayoutGroup(const NodeVerticalLayoutGroup&) = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override { Measure(1, true); }
  void SetLayoutHorizontal() override { Place(0, true); }
  void SetLayoutVertical() override { Place(1, true); }
};

}  // namespace Client
