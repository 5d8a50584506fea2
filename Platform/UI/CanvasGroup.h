#pragma once
// Settings shared by an object and everything below it: alpha, whether its selectables can be
// used and whether its graphics catch ray casts. Groups multiply and combine with the groups
// above them unless ignoreParentGroups stops the walk.
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace plat {

class CanvasGroup final : public Behaviour {
  PLAT_COMPONENT(CanvasGroup, Behaviour, "Platform.CanvasGroup")

 public:
  static void Reflect(TypeBuilder<CanvasGroup>& t);
  CanvasGroup() = default;
  CanvasGroup(const CanvasGroup&) = default;

  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // What the enabled groups on `g` and above it say.
  static bool BlocksRaycasts(const GameObject& g);
  static bool Interactable(const GameObject& g);
  static float Alpha(const GameObject& g);
};

}  // namespace plat
