/*
 * Works out the minimum, preferred and flexible size of a rectangle from the layout components on
 * its object. The public queries share Get, which picks one value by priority; IgnoresLayout is a
 * separate check that Get does not consult.
 */
#include "Platform/UI/LayoutElement.h"

#include <algorithm>

#include "Platform/Base/CrossCast.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/UI/RectTransform.h"

namespace plat {

void LayoutElement::Reflect(TypeBuilder<LayoutElement>& t) {
  t.Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("minWidth", &LayoutElement::m_MinWidth)
      .Field("minHeight", &LayoutElement::m_MinHeight)
      .Field("preferredWidth", &LayoutElement::m_PreferredWidth)
      .Field("preferredHeight", &LayoutElement::m_PreferredHeight)
      .Field("flexibleWidth", &LayoutElement::m_FlexibleWidth)
      .Field("flexibleHeight", &LayoutElement::m_FlexibleHeight)
      .Field("layoutPriority", &LayoutElement::m_LayoutPriority);
}

namespace LayoutUtility {
namespace {

enum class Which { Min, Preferred, Flexible };

// Axis 0 is width; any other value is height.
float Read(const ILayoutElement& e, Which w, int axis) {
  switch (w) {
    case Which::Min: return axis == 0 ? e.minWidth() : e.minHeight();
    case Which::Preferred: return axis == 0 ? e.preferredWidth() : e.preferredHeight();
    case Which::Flexible: return axis == 0 ? e.flexibleWidth() : e.flexibleHeight();
  }
  return -1;
}

// The highest priority with a value wins, and equal priorities take the larger value. Given
// priority 0 with 30, priority 1 with 20 and 25, and priority 2 with -1, the result is 25.
float Get(const RectTransform& rt, Which w, int axis) {
  const GameObject* g = rt.gameObject();
  if (!g) return 0;
  float best = -1;
  int priority = -1000000;
  for (std::size_t i = 0, n = g->componentCount(); i < n; ++i) {
    Component* c = g->GetComponentAt(i);
    auto* e = CachedCast<ILayoutElement>(c);
    if (!e || !c->isActiveAndEnabled()) continue;
    const float v = Read(*e, w, axis);
    // A negative value means not specified, so the component does not hide lower priorities.
    if (v < 0) continue;
    if (e->layoutPriority() > priority) best = v, priority = e->layoutPriority();
    else if (e->layoutPriority() == priority) best = std::max(best, v);
  }
  // Gives 0 when no component supplied a value.
  return std::max(best, 0.0f);
}

}  // namespace

float GetMinSize(const RectTransform& rt, int axis) { return Get(rt, Which::Min, axis); }
float GetPreferredSize(const RectTransform& rt, int axis) {
  // The two are resolved separately, so a minimum of 50 lifts a preferred size of 30 to 50.
  return std::max(Get(rt, Which::Min, axis), Get(rt, Which::Preferred, axis));
}
float GetFlexibleSize(const RectTransform& rt, int axis) { return Get(rt, Which::Flexible, axis); }
bool IgnoresLayout(const RectTransform& rt) {
  const GameObject* g = rt.gameObject();
  // A rectangle without an object is left out of layout.
  if (!g) return true;
  for (std::size_t i = 0, n = g->componentCount(); i < n; ++i)
    if (auto* e = CachedCast<LayoutElement>(g->GetComponentAt(i)); e && e->isActiveAndEnabled() && e->ignoreLayout)
      return true;
  return false;
}

}  // namespace LayoutUtility
}  // namespace plat
