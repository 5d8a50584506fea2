/*
 * Combines the group settings that apply to an object, walking from it up through its parents. One
 * helper does the walk, and the three queries pass it a function that gathers a value and says
 * whether to go on.
 */
#include "Platform/UI/CanvasGroup.h"

#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/GameObject.h"

namespace plat {
namespace {

template <class Fn>
void ForEachGroup(const GameObject& g, Fn&& fn) {
  for (const Transform* t = &g.transform(); t; t = t->parent()) {
    const CanvasGroup* c = t->gameObject()->GetComponent<CanvasGroup>();
    if (!c || !c->isActiveAndEnabled()) continue;
    // Tested after fn, so a group that ignores its parents still counts itself.
    if (!fn(*c) || c->ignoreParentGroups) return;
  }
}

}  // namespace

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

bool CanvasGroup::BlocksRaycasts(const GameObject& g) {
  bool on = true;
  // The assignment is also the answer: the first false ends the walk.
  ForEachGroup(g, [&](const CanvasGroup& c) { return on = c.blocksRaycasts; });
  return on;
}

bool CanvasGroup::Interactable(const GameObject& g) {
  bool on = true;
  ForEachGroup(g, [&](const CanvasGroup& c) { return on = c.interactable; });
  return on;
}

float CanvasGroup::Alpha(const GameObject& g) {
  float a = 1.0f;
  ForEachGroup(g, [&](const CanvasGroup& c) {
    a *= c.alpha;
    return true;
  });
  return a;
}

}  // namespace plat
