#pragma once
// Mirrors an interface node horizontally by the flags its layout author ticked. Layouts are
// authored for Arabic: at run time every other language sees the node mirrored. Every flag's
// action is its own inverse, so the same update applies a change or takes it back; the Preview
// bit records whether the node is in the mirrored state now. Main thread only.
#include <cstdint>

#include "Platform/Math/Vector3.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace plat {
class RectTransform;
}

namespace Client {

class ArabLayoutCompment : public plat::Behaviour {
  PLAT_COMPONENT(ArabLayoutCompment, plat::Behaviour, "Client.ArabLayoutCompment")

 public:
  enum ArabLayoutStyle : std::int32_t {
    ArabLayoutStyle_None = 0,
    ArabLayoutStyle_Preview = 1,
    ArabLayoutStyle_PosX = 2,
    ArabLayoutStyle_TextAlignX = 8,
    ArabLayoutStyle_ImageFlipX = 16,
    ArabLayoutStyle_LoadingBarFlipX = 32,
    ArabLayoutStyle_NodeFlipX = 64,
    ArabLayoutStyle_RotateFlip = 128,
    ArabLayoutStyle_ListViewFlipX = 256,
    ArabLayoutStyle_GridLayoutGroupFlipX = 512,
    ArabLayoutStyle_LayoutGroupFlipX = 1024,
  };

  static void Reflect(plat::TypeBuilder<ArabLayoutCompment>& t);
  ArabLayoutCompment() = default;
  ArabLayoutCompment(const ArabLayoutCompment& o) : plat::Behaviour(o), _arab_Layout(o._arab_Layout) {}

  std::int32_t _arab_Layout = 0;  // authored flag set
  std::int32_t ArabLayout() const { return _arab_Layout; }
  void SetArabLayout(std::int32_t value);

  void SetStyle(ArabLayoutStyle style, bool bEnable);
  bool GetStyle(ArabLayoutStyle style) const { return (_arab_Layout & style) != 0; }
  // False when the node's rect or the component the flag needs is missing, or for an unlisted
  // value.
  virtual bool UpdateArabLayout(ArabLayoutStyle style);
  virtual void OnArabLayoutPropertyChanged(std::int32_t /*oldValue*/, std::int32_t /*newValue*/) {}

  // Mirrors the rect's anchors and pivot in place and returns its anchored position with x
  // negated (z 0), which the caller assigns.
  static plat::Vector3 CalculateArabLayoutStyle_PosX(plat::RectTransform& rect);

  plat::RectTransform* gui() const;

 protected:
  // On creation at run time: mirrored exactly when the language is not Arabic.
  void Awake() override;
};

}  // namespace Client
