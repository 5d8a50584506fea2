#pragma once
// Small components of window templates: a progress bar that glides to its value, an object that
// destroys itself after a while, and a rectangle sized to cover the screen with 16:9 artwork.
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/Math/Vector2.h"

namespace plat {
class Slider;
}

namespace Client {

class SmoothProgressBar : public plat::Behaviour {
  PLAT_COMPONENT(SmoothProgressBar, plat::Behaviour, "Client.SmoothProgressBar")

 public:
  static void Reflect(plat::TypeBuilder<SmoothProgressBar>& t);
  SmoothProgressBar() = default;
  SmoothProgressBar(const SmoothProgressBar& o) : plat::Behaviour(o), maxSmoothTime(o.maxSmoothTime) {}

  float maxSmoothTime = 1;  // seconds per whole unit of slider value
  bool bPlay = false;
  plat::Weak<plat::Slider> slider;
  float targetValue = 0;
  bool bAdd = true;
  float maxValue = 1, minValue = 0;

  void SetValue(float value) { SetValue(value, true); }
  void SetValue(float value, bool smooth);
  void Reset();
  void Start() override;
  void Update() override;

 private:
  plat::Slider* Take();
};

class AutoDestory : public plat::Behaviour {
  PLAT_COMPONENT(AutoDestory, plat::Behaviour, "Client.AutoDestory")

 public:
  static void Reflect(plat::TypeBuilder<AutoDestory>& t) { t.Field("time", &AutoDestory::time); }
  AutoDestory() = default;
  AutoDestory(const AutoDestory& o) : plat::Behaviour(o), time(o.time) {}
  float time = 5;
  float live = 0;
  void Start() override;
  void Update() override;
};

}  // namespace Client

// Sizes its rectangle to cover the screen with a 16:9 picture, in a canvas whose shorter screen
// side is 810 units (wider screens) or whose width is 1440 (narrower ones). Single precision, as
// the artwork was laid out with it.
class NbUIStrench : public plat::Behaviour {
  PLAT_COMPONENT(NbUIStrench, plat::Behaviour, "NbUIStrench")

 public:
  NbUIStrench() = default;
  NbUIStrench(const NbUIStrench& o) : plat::Behaviour(o) {}
  static plat::Vector2 CoverSize(int screenWidth, int screenHeight);
  void Awake() override;
};
