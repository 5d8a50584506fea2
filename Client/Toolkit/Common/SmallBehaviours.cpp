#include "Client/Toolkit/Common/SmallBehaviours.h"

#include <cmath>

#include "Platform/App/Application.h"
#include "Platform/Scene/Time.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Selectable.h"

namespace Client {

void SmoothProgressBar::Reflect(plat::TypeBuilder<SmoothProgressBar>& t) {
  t.Field("maxSmoothTime", &SmoothProgressBar::maxSmoothTime)
      .Method("SetValue", static_cast<void (SmoothProgressBar::*)(float)>(&SmoothProgressBar::SetValue))
      .Method("SetValue", static_cast<void (SmoothProgressBar::*)(float, bool)>(&SmoothProgressBar::SetValue))
      .Method("Reset", &SmoothProgressBar::Reset);
}

plat::Slider* SmoothProgressBar::Take() {
  if (!slider) slider = plat::MakeWeak(GetComponent<plat::Slider>());
  return slider.get();
}

void SmoothProgressBar::Start() {
  if (plat::Slider* s = Take()) {
    maxValue = s->maxValue;
    minValue = s->minValue;
  }
}

void SmoothProgressBar::SetValue(float value, bool smooth) {
  plat::Slider* s = Take();
  if (!s) return;
  if (smooth) {
    targetValue = value;
    bAdd = value > s->value();
    bPlay = true;
  } else {
    s->SetValue(value);
    bPlay = false;
  }
}

void SmoothProgressBar::Reset() {
  bPlay = false;
  if (plat::Slider* s = Take()) s->SetValue(0);
}

void SmoothProgressBar::Update() {
  plat::Slider* s = slider.get();
  if (!bPlay || !s) return;
  const float step = maxSmoothTime > 0 ? plat::Time::deltaTime() / maxSmoothTime : INFINITY;
  float v;
  if (bAdd) {
    v = s->value() + step;
    if (targetValue < v) {
      v = targetValue;
      bPlay = false;
    } else if (v > maxValue) {
      bPlay = false;
    }
  } else {
    v = s->value() - step;
    if (targetValue > v) {
      v = targetValue;
      bPlay = false;
    } else if (v < minValue) {
      bPlay = false;
    }
  }
  s->SetValue(v);
}

void AutoDestory::Start() { live = plat::Time::time(); }

void AutoDestory::Update() {
  if (plat::Time::time() - live > time) plat::DestroyImmediate(gameObject());
}

}  // namespace Client

plat::Vector2 NbUIStrench::CoverSize(int screenWidth, int screenHeight) {
  const float a = float(screenWidth) / float(screenHeight);
  const float wide = 16.0f / 9.0f;
  if (a > wide) {
    const float w = std::floor(a * 810.0f);
    return {w, std::trunc(w / 1440.0f * 810.0f)};
  }
  if (a < wide) {
    const float h = std::floor(1440.0f / a);
    return {std::trunc(h / 810.0f * 1440.0f), h};
  }
  return {1440, 810};
}

void NbUIStrench::Awake() {
  if (auto* rt = dynamic_cast<plat::RectTransform*>(transform()))
    rt->sizeDelta = CoverSize(plat::Application::screenWidth(), plat::Application::screenHeight());
}
