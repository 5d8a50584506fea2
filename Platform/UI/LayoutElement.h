#pragma once
// Sizes a layout reads from an object: minimum, preferred and flexible width and height. A
// negative value means "not set". LayoutUtility combines the layout elements on an object (the
// highest layoutPriority that sets a value wins; texts report their preferred sizes at priority 0).
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace plat {

class RectTransform;

class LayoutElement final : public Behaviour {
  PLAT_COMPONENT(LayoutElement, Behaviour, "Platform.LayoutElement")

 public:
  static void Reflect(TypeBuilder<LayoutElement>& t);
  LayoutElement() = default;
  LayoutElement(const LayoutElement&) = default;

  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  int layoutPriority = 1;
};

namespace LayoutUtility {
// axis 0: width, 1: height. Unset minimum and flexible sizes are 0; the preferred size is at
// least the minimum.
float GetMinSize(const RectTransform& rt, int axis);
float GetPreferredSize(const RectTransform& rt, int axis);
float GetFlexibleSize(const RectTransform& rt, int axis);
bool IgnoresLayout(const RectTransform& rt);
}  // namespace LayoutUtility

}  // namespace plat
