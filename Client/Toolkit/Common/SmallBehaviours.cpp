/*
 * Glides, removes, spaces and sizes interface objects from lifecycle and mesh callbacks. A smooth
 * SetValue only stores a target and a direction, and Update then walks the slider towards it;
 * PlayEndAni and PlayChangeAni likewise raise a flag that LateUpdate acts on once the clips have
 * ended. Sliders and animations are held weakly, so the per-frame methods check that they still
 * exist.
 */
#include "Client/Toolkit/Common/SmallBehaviours.h"

#include <algorithm>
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

// Looks the slider up on first use, so SetValue and Reset also work before Start has run; null
// when the object has no slider.
plat::Slider* SmoothProgressBar::Take() {
  if (!slider) slider = plat::MakeWeak(GetComponent<plat::Slider>());
  return slider.get();
}

// The limits are copied once, so a later change of the slider's own range does not reach the
// checks in Update.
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
    // The direction is fixed here for the whole glide. A target equal to the current value counts
    // as downward, and the first Update then lands on it and stops.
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
  // With maxSmoothTime 2, a frame of 0.1 s moves the bar by 0.05. Zero or less gives an infinite
  // step, which the target check below cuts to a jump in one frame.
  const float step = maxSmoothTime > 0 ? plat::Time::deltaTime() / maxSmoothTime : INFINITY;
  float v;
  if (bAdd) {
    v = s->value() + step;
    // From 0.48 with a step of 0.05 and a target of 0.5, v becomes 0.53, is pulled back to 0.5 and
    // the glide ends.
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

void AutoPlayAndDestroyTip::Reflect(plat::TypeBuilder<AutoPlayAndDestroyTip>& t) {
  t.Method("PlayEndAni", &AutoPlayAndDestroyTip::PlayEndAni)
      .Method("PlayChangeAni", &AutoPlayAndDestroyTip::PlayChangeAni);
}

void AutoPlayAndDestroyTip::Start() {
  plat::Animation* a = GetComponent<plat::Animation>();
  if (!a) a = gameObject()->AddComponent<plat::Animation>();
  ani = plat::MakeWeak(a);
  if (m_showAni) {
    a->AddClip(m_showAni, "Show");
    a->Play("Show");
  }
  if (m_closeAni) a->AddClip(m_closeAni, "Close");
  if (m_changeAni) a->AddClip(m_changeAni, "Change");
}

// The flag is raised even without a closing clip; the object then goes as soon as no other clip is
// playing.
void AutoPlayAndDestroyTip::PlayEndAni() {
  if (plat::Animation* a = ani.get(); a && m_closeAni) a->Play("Close");
  isPlayingClose = true;
}

float AutoPlayAndDestroyTip::PlayChangeAni() {
  float length = 0;
  if (plat::Animation* a = ani.get(); a && m_changeAni) {
    a->Play("Change");
    length = m_changeAni->length;
  }
  isPlayingClose = true;
  return length;
}

void AutoPlayAndDestroyTip::LateUpdate() {
  if (!isPlayingClose) return;
  plat::Animation* a = ani.get();
  // A missing animation counts as finished, so the object cannot linger. It is destroyed at once,
  // so nothing may use this component afterwards.
  if (!a || !a->isPlaying()) plat::DestroyImmediate(gameObject());
}

void AutoDestory::Start() { live = plat::Time::time(); }

void AutoDestory::Update() {
  // Started at 12 with a time of 5, the object goes in the first update later than 17.
  if (plat::Time::time() - live > time) plat::DestroyImmediate(gameObject());
}

}  // namespace Client

void TextSpacing::Reflect(plat::TypeBuilder<TextSpacing>& t) {
  t.Field("spacing_x", &TextSpacing::spacing_x).Field("spacing_y", &TextSpacing::spacing_y);
}

void TextSpacing::ModifyMesh(plat::VertexHelper& vh) {
  if ((spacing_x == 0 && spacing_y == 0) || !isActiveAndEnabled() || vh.currentVertCount() == 0) return;
  vh.GetUIVertexStream(mVertexList);  // six vertices per character, in text order
  const std::size_t n = mVertexList.size();
  auto minX = [&](std::size_t q) {
    float m = mVertexList[q].position.x;
    for (std::size_t i = q + 1; i < std::min(q + 6, n); ++i) m = std::min(m, mVertexList[i].position.x);
    return m;
  };
  int line = 1, column = 2;
  float reference = minX(0);
  for (std::size_t q = 6; q < n; q += 6) {
    const float m = minX(q);
    // Both edges are unshifted positions, as a quad is measured before it is moved. With a
    // reference of 0, an edge at 8 starts a new line and one at 20 continues the current line.
    if (reference - m >= -10.0f) {
      ++line;
      column = 1;
      reference = m;
    }
    const float dx = float(column - 1) * spacing_x, dy = float(line - 1) * spacing_y;
    for (std::size_t i = q; i < std::min(q + 6, n); ++i) {
      mVertexList[i].position.x += dx;
      mVertexList[i].position.y -= dy;
    }
    ++column;
  }
  // The stream holds the complete mesh, so the old vertices must go first or the text would be
  // there twice.
  vh.Clear();
  vh.AddUIVertexTriangleStream(mVertexList);
}

void UIDefaultValue::Reflect(plat::TypeBuilder<UIDefaultValue>& t) {
  t.Field("SetScaleOneInEditMode", &UIDefaultValue::SetScaleOneInEditMode)
      .Field("realScale", &UIDefaultValue::realScale)
      .Field("editScale", &UIDefaultValue::editScale)
      .Field("SetCanvasGroupInEditMode", &UIDefaultValue::SetCanvasGroupInEditMode)
      .Field("originAlpha", &UIDefaultValue::originAlpha)
      .Field("editAlpha", &UIDefaultValue::editAlpha);
}

// The longer side follows the screen and the other is enlarged to keep 16:9. A 2000x1000 screen
// gives 1620 by 911 (911.25 cut), and 1200x800 gives 1706 by 960.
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
