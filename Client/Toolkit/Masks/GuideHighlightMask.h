#pragma once
// The tutorial overlay: darkens its rectangle except a hole over a target, and lets touches
// inside the target through to what lies below.
#include "Platform/Math/Vector2.h"
#include "Platform/UI/Graphic.h"
#include "Platform/UI/RectTransform.h"

namespace Client {

class GuideHighlightMask : public plat::MaskableGraphic, public plat::ICanvasRaycastFilter {
  PLAT_COMPONENT(GuideHighlightMask, plat::MaskableGraphic, "Client.GuideHighlightMask")

 public:
  static void Reflect(plat::TypeBuilder<GuideHighlightMask>& t);
  GuideHighlightMask() = default;
  GuideHighlightMask(const GuideHighlightMask& o);

  plat::Weak<plat::RectTransform> arrow;
  plat::Vector2 center{0, 0};
  plat::Vector2 size{100, 100};

  // The canvas above the mask, found once and kept.
  plat::Canvas* Canvas();
  // Takes the hole from the target now (the same runs every frame).
  void ForceUpdatePos();
  void SetArrow(plat::RectTransform* target);

  bool IsRaycastLocationValid(plat::Vector2 screenPoint, const plat::Camera* eventCamera) override;
  void Update() override { ForceUpdatePos(); }

 protected:
  void OnPopulateMesh(plat::VertexHelper& vh) override;

 private:
  plat::Weak<plat::Canvas> canvas_;
};

}  // namespace Client
