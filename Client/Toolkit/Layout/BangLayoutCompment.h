#pragma once
// Moves an interface node's edges inward by the screen's safe-area insets (the cut-out of a
// notched screen) and sizes the filler images of a margin panel. The flags are self-inverse
// like the mirror component's; the Preview bit records that the margins are applied. The
// platform query reports no insets here, so at run time the component logs them and switches
// itself off; the margins work with the default insets in the authoring tool, or with a safe-area
// source set by the platform layer. Main thread only.
#include <cstdint>
#include <functional>

#include "Platform/Math/Vector4.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/Scene/GameObject.h"

namespace plat {
class RectTransform;
}

namespace Client {

class BangLayoutCompment : public plat::Behaviour {
  PLAT_COMPONENT(BangLayoutCompment, plat::Behaviour, "Client.BangLayoutCompment")

 public:
  enum BangLayoutStyle : std::int32_t {
    BangLayoutStyle_None = 0,
    BangLayoutStyle_Preview = 1,
    BangLayoutStyle_Top = 2,
    BangLayoutStyle_Bottom = 4,
    BangLayoutStyle_Left = 8,
    BangLayoutStyle_Right = 16,
    BangLayoutStyle_LeftImage = 32,
    BangLayoutStyle_RightImage = 64,
  };

  static void Reflect(plat::TypeBuilder<BangLayoutCompment>& t);
  BangLayoutCompment() = default;
  BangLayoutCompment(const BangLayoutCompment& o)
      : plat::Behaviour(o), _bang_Layout(o._bang_Layout), SafeAreaInsets(o.SafeAreaInsets), marginTemplate(o.marginTemplate) {}

  std::int32_t _bang_Layout = 0;  // authored flag set
  // x left, y right, z top, w bottom, in canvas units.
  plat::Vector4 SafeAreaInsets = DefaultSafeAreaInsets();
  // Template of the margin panel (a panel with filler images "Left" and "Right"); may be empty.
  plat::Weak<plat::GameObject> marginTemplate;

  static plat::Vector4 DefaultSafeAreaInsets() { return {88.0f, 88.0f, 0.0f, 42.0f}; }

  std::int32_t BangLayout() const { return _bang_Layout; }
  void SetBangLayout(std::int32_t value);
  void SetStyle(BangLayoutStyle style, bool bEnable);
  bool GetStyle(BangLayoutStyle style) const { return (_bang_Layout & style) != 0; }
  virtual bool UpdateBangLayout(BangLayoutStyle style);
  virtual void OnBangLayoutPropertyChanged(std::int32_t /*oldValue*/, std::int32_t /*newValue*/) {}

  // The platform's insets in pixels: (0, 0, 0, 0) unless a source was set.
  static plat::Vector4 getSafeAreaInset();
  static float getScreenScale();
  // The platform layer's safe-area query; null restores the one that reports none.
  static void SetSafeAreaSource(std::function<plat::Vector4()> source);
  // 1 portrait, 3 landscape (as the screen's size shows it).
  static int CurrentOrientation();

  // The authoring sequence: add the component, adopt a margin panel, apply.
  static BangLayoutCompment* BeginAddFeacture(plat::GameObject* object);
  void AddFeature(plat::GameObject* margin);
  void EndAddFeacture() { EnableBang(); }

  plat::RectTransform* gui() const;
  plat::RectTransform* marginPanel() const;
  plat::RectTransform* marginLeft() const;
  plat::RectTransform* marginRight() const;
  int screenOrientation() const { return _screenOrientation; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void EnableBang();
  void Adopt(plat::GameObject* panel);
  void Forget();

  plat::Weak<plat::GameObject> panel_, left_, right_;
  int _screenOrientation = 0;
};

}  // namespace Client
