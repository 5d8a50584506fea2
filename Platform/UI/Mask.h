#pragma once
// Masks clip what lies below them to a rectangle: nothing is drawn here, but ray casts outside
// the mask do not reach its children (each mask is a raycast filter of its subtree). Mask uses
// its own graphic's rectangle (and may hide that graphic); RectMask2D needs no graphic.
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/UI/Graphic.h"

namespace plat {

class Mask final : public Behaviour, public ICanvasRaycastFilter {
  PLAT_COMPONENT(Mask, Behaviour, "Platform.Mask")

 public:
  Mask() = default;
  Mask(const Mask& o) : Behaviour(o), showMaskGraphic(o.showMaskGraphic) {}
  bool showMaskGraphic = true;
  // Enabled with a graphic on the object.
  bool MaskEnabled() const;
  bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) override;
};

class RectMask2D final : public Behaviour, public ICanvasRaycastFilter {
  PLAT_COMPONENT(RectMask2D, Behaviour, "Platform.RectMask2D")

 public:
  RectMask2D() = default;
  RectMask2D(const RectMask2D&) = default;
  bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) override;
};

}  // namespace plat
