#pragma once
// Small components of window templates: a progress bar that glides to its value, an object that
// destroys itself after a while, a tip that destroys itself after its closing clip, letter and
// line spacing for texts, a rectangle sized to cover the screen with 16:9 artwork, and values
// kept for editing templates.
#include <memory>
#include <vector>

#include "Platform/Animation/Animation.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/UI/Graphic.h"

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

// Plays "Show" when it starts; once a closing clip ("Close" or "Change") was asked for, the object
// goes at the end of the first frame in which nothing plays.
class AutoPlayAndDestroyTip : public plat::Behaviour {
  PLAT_COMPONENT(AutoPlayAndDestroyTip, plat::Behaviour, "Client.AutoPlayAndDestroyTip")

 public:
  static void Reflect(plat::TypeBuilder<AutoPlayAndDestroyTip>& t);
  AutoPlayAndDestroyTip() = default;
  AutoPlayAndDestroyTip(const AutoPlayAndDestroyTip& o)
      : plat::Behaviour(o), m_showAni(o.m_showAni), m_closeAni(o.m_closeAni), m_changeAni(o.m_changeAni) {}

  plat::Weak<plat::Animation> ani;
  std::shared_ptr<plat::AnimationClip> m_showAni, m_closeAni, m_changeAni;
  bool isPlayingClose = false;

  void PlayEndAni();
  // The change clip's length, or 0 without it.
  float PlayChangeAni();
  void Start() override;
  void LateUpdate() override;
};

}  // namespace Client

// Moves each character of its text's mesh by (column - 1) * spacing_x to the right and each line
// below the first by (line - 1) * spacing_y down. A character quad whose left edge is not more
// than 10 units right of its line's first one starts a new line.
class TextSpacing : public plat::Behaviour, public plat::IMeshModifier {
  PLAT_COMPONENT(TextSpacing, plat::Behaviour, "TextSpacing")

 public:
  static void Reflect(plat::TypeBuilder<TextSpacing>& t);
  TextSpacing() = default;
  TextSpacing(const TextSpacing& o) : plat::Behaviour(o), spacing_x(o.spacing_x), spacing_y(o.spacing_y) {}

  float spacing_x = 0;
  float spacing_y = 0;
  std::vector<plat::UIVertex> mVertexList;  // reused between rebuilds

  void ModifyMesh(plat::VertexHelper& vh) override;
};

// Values for editing templates; nothing reads them at run time.
class UIDefaultValue : public plat::Behaviour {
  PLAT_COMPONENT(UIDefaultValue, plat::Behaviour, "UIDefaultValue")

 public:
  static void Reflect(plat::TypeBuilder<UIDefaultValue>& t);
  UIDefaultValue() = default;
  UIDefaultValue(const UIDefaultValue&) = default;

  bool SetScaleOneInEditMode = false;
  plat::Vector3 realScale{0, 0, 0};
  plat::Vector3 editScale{1, 1, 1};
  bool SetCanvasGroupInEditMode = false;
  float originAlpha = 0;
  float editAlpha = 1;
};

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
