/*
 * Collects the graphics under a point by walking each root canvas depth first, then sorts them
 * topmost first. Roots are gathered and ranked by scene position, and Walk carries the rectangle,
 * sorting order and blocking state down by value, so a change made for one subtree does not reach
 * its siblings. The running hit number records drawing order for the final sort.
 */
#include "Platform/UI/GraphicRaycast.h"

#include <algorithm>

#include "Platform/Scene/Find.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Graphic.h"
#include "Platform/UI/RectTransform.h"

namespace plat::detail {
namespace {

struct Root {
  Canvas* canvas;
  long rank;  // position in the loaded scenes, pre-order
};

// Kept between calls so its storage is reused; RaycastGraphics clears it before filling it.
std::vector<Root>& Roots() {
  static std::vector<Root> r;
  return r;
}

struct Walk {
  Vector2 point;
  int order;
  std::vector<RaycastResult>& out;

  // `blocks`: whether the canvas groups above let this subtree catch ray casts.
  void Visit(const GameObject& g, const RectFrame& parent, bool root, int sortingOrder, bool blocks) {
    // An inactive or destroyed object drops its whole subtree.
    if (g.IsDestroyed() || !g.activeInHierarchy()) return;
    // An object with a plain transform keeps this frame unchanged and hands it to its children.
    RectFrame f = parent;
    bool covers = root;
    if (root) {
      f = CanvasFrame(g.GetComponent<Canvas>()->scaleFactor);
    } else if (const RectTransform* rt = AsRect(g.transform())) {
      f = ChildFrame(*rt, parent);
      covers = true;
      const Canvas* c = g.GetComponent<Canvas>();
      if (c && c->isActiveAndEnabled() && c->overrideSorting) sortingOrder = c->sortingOrder;
    }
    // A group that blocks cannot undo a non-blocking parent unless it ignores parent groups:
    // parent false and own true gives false, or true with ignoreParentGroups.
    if (const CanvasGroup* cg = g.GetComponent<CanvasGroup>(); cg && cg->isActiveAndEnabled())
      blocks = cg->blocksRaycasts && (blocks || cg->ignoreParentGroups);
    if (covers && blocks && f.ScreenRect().Contains(point)) Hit(g, sortingOrder);
    // Children are visited even when the point misses this rectangle, since they may extend beyond
    // it.
    const Transform& t = g.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i)
      Visit(*t.GetChild(i)->gameObject(), f, false, sortingOrder, blocks);
  }

  void Hit(const GameObject& g, int sortingOrder) {
    for (std::size_t i = 0, n = g.componentCount(); i < n; ++i) {
      auto* gr = dynamic_cast<Graphic*>(g.GetComponentAt(i));
      if (!gr || !gr->raycastTarget || !gr->isActiveAndEnabled()) continue;
      if (!gr->Raycast(point, nullptr)) continue;
      GameObject* obj = gr->gameObject();
      out.push_back({MakeWeak(obj), MakeWeak(gr), sortingOrder, order++, point});
    }
  }
};

// Root canvases in hierarchy order, for the ones that share a sorting order.
void RankRoots(std::vector<Root>& roots) {
  struct Ctx {
    std::vector<Root>* roots;
    long index;
  } ctx{&roots, 0};
  VisitLoadedObjects(
      false,
      [](void* p, const GameObject& g) {
        auto& c = *static_cast<Ctx*>(p);
        for (Root& r : *c.roots)
          if (r.canvas->gameObject() == &g) r.rank = c.index;
        // Counts each visited object, so a root's rank is its position in the visit.
        ++c.index;
        return false;
      },
      &ctx);
  std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.rank < b.rank; });
}

}  // namespace

void RaycastGraphics(Vector2 point, std::vector<RaycastResult>& out) {
  out.clear();
  std::vector<Root>& roots = Roots();
  roots.clear();
  Canvas::ForEachRoot([&](Canvas* c) { roots.push_back({c, 0}); });
  if (roots.size() > 1) RankRoots(roots);
  Walk w{point, 0, out};
  for (const Root& r : roots) w.Visit(*r.canvas->gameObject(), {}, true, r.canvas->sortingOrder, true);
  // Hit numbers are unique, so ties cannot occur. Hits 0, 1 and 2 with sorting orders 5, 0 and 0
  // come out as 0, 2, 1.
  std::sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder > b.sortingOrder : a.order > b.order;
  });
}

}  // namespace plat::detail
