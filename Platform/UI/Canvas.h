#pragma once
// The root of a tree of interface objects. Only screen-space overlay canvases exist: they cover
// the whole screen and draw above the world, a higher sorting order above a lower one. A canvas
// nested in another draws with its root canvas's order unless it overrides the sorting. Disabled
// canvases count as absent. A root canvas's units are screen pixels divided by its scaleFactor.
#include <vector>

#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace plat {

enum class RenderMode { ScreenSpaceOverlay };

class Canvas final : public Behaviour {
  PLAT_COMPONENT(Canvas, Behaviour, "Platform.Canvas")

 public:
  Canvas() = default;
  Canvas(const Canvas& o)
      : Behaviour(o),
        renderMode(o.renderMode),
        sortingOrder(o.sortingOrder),
        overrideSorting(o.overrideSorting),
        scaleFactor(o.scaleFactor) {}
  ~Canvas() override;
  static void Reflect(TypeBuilder<Canvas>& t);

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  // A nested canvas with its own sortingOrder.
  bool overrideSorting = false;
  // Screen pixels per canvas unit (root canvases).
  float scaleFactor = 1.0f;

  // The order this canvas draws with: its own when root or overriding, else its parent's.
  int renderOrder();

  // No enabled canvas above this one.
  bool isRootCanvas() const;
  // This canvas, or the root canvas above it.
  Canvas* rootCanvas();

  // The nearest enabled canvas on the object or above it; null when there is none.
  static Canvas* Of(const GameObject& g);
  // The enabled root canvases, in the order they were enabled.
  template <class Fn>
  static void ForEachRoot(Fn&& fn);

  void OnEnable() override;
  void OnDisable() override;

 private:
  static const std::vector<Canvas*>& Enabled();
  bool listed_ = false;
};

template <class Fn>
void Canvas::ForEachRoot(Fn&& fn) {
  for (Canvas* c : Enabled())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) fn(c);
}

}  // namespace plat

#include "Platform/Scene/GameObject.h"
