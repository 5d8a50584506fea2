#pragma once
// Sizes a layout reads from an object: minimum, preferred and flexible width and height, from
// every layout element on it (the LayoutElement component, texts, layout groups). A negative value
// means "not set"; of the elements that set a value the highest layoutPriority wins (the largest
// value among equals). LayoutUtility combines them.
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace plat {

class RectTransform;

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  // Called children first before the sizes are read (horizontal, then vertical).
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  virtual int layoutPriority() const { return 0; }
};

class LayoutElement final : public Behaviour, public ILayoutElement {
  PLAT_COMPONENT(LayoutElement, Behaviour, "Platform.LayoutElement")

 public:
  static void Reflect(TypeBuilder<LayoutElement>& t);
  LayoutElement() = default;
  LayoutElement(const LayoutElement&) = default;

  bool ignoreLayout = false;
  float m_MinWidth = -1, m_MinHeight = -1;
  float m_PreferredWidth = -1, m_PreferredHeight = -1;
  float m_FlexibleWidth = -1, m_FlexibleHeight = -1;
  int m_LayoutPriority = 1;

  float minWidth() const override { return m_MinWidth; }
  float preferredWidth() const override { return m_PreferredWidth; }
  float flexibleWidth() const override { return m_FlexibleWidth; }
  float minHeight() const override { return m_MinHeight; }
  float preferredHeight() const override { return m_PreferredHeight; }
  float flexibleHeight() const override { return m_FlexibleHeight; }
  int layoutPriority() const override { return m_LayoutPriority; }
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
