#include "Client/Toolkit/Effects/EffectComponents.h"

#include <exception>

#include "Platform/Base/Console.h"
#include "Platform/Scene/Time.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"

namespace Client {

std::shared_ptr<plat::AnimationCurve> UIAnimationCurve::GetAnimationCurveByName(const std::string& name) const {
  for (const UICurve& c : curves)
    if (c.name == name) return c.curve;
  return nullptr;
}

void UIAnimatorExtend::OnStateUpdate(plat::Animator& a, const plat::AnimatorStateInfo& info, int) {
  if (m_curve) a.speed = m_curve->Evaluate(info.normalizedTime);
}

namespace {

// The nearest canvas at or above the object.
plat::Canvas* NearestCanvas(const plat::GameObject& g) { return g.GetComponentInParent<plat::Canvas>(true); }

// The first renderer on or below `g`.
Renderer* FirstRenderer(const plat::GameObject& g) { return g.GetComponentInChildren<Renderer>(true); }

}  // namespace

void UIParticleOrder::Start() {
  plat::Canvas* canvas = NearestCanvas(*gameObject());
  if (!canvas) return;
  for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(false))
    if (Renderer* r = FirstRenderer(*ps->gameObject())) r->sortingOrder = canvas->sortingOrder + 1;
}

void UITrailOrder::Start() {
  plat::Canvas* canvas = NearestCanvas(*gameObject());
  if (!canvas) return;
  for (TrailRenderer* t : gameObject()->GetComponentsInChildren<TrailRenderer>(true))
    t->sortingOrder = canvas->sortingOrder + 1;
}

void UIFlowPos::Start() { m_owner = plat::MakeWeak(dynamic_cast<plat::RectTransform*>(transform())); }

void UIFlowPos::Update() {
  plat::RectTransform* target = m_target.get();
  plat::RectTransform* owner = m_owner.get();
  if (!target || !owner) return;
  const plat::Vector3 o = owner->position(), t = target->position();
  if (invert)
    target->SetPosition({o.x, o.y, t.z});
  else
    owner->SetPosition({t.x, t.y, o.z});
}

void UVAnimation::Start() { m_renderer = plat::MakeWeak(GetComponent<Renderer>()); }

void UVAnimation::Update() {
  try {
    const float dt = plat::Time::deltaTime();
    m_timeWentY += dt * speedY;
    m_timeWentX += dt * speedX;
    if (Renderer* r = m_renderer.get()) {
      r->material.SetTextureOffset(UVName, {m_timeWentX, m_timeWentY});
      r->material.SetTextureScale(UVName, {1 / tileX, 1 / tileY});
    }
  } catch (const std::exception& e) {
    plat::Console::Exception(std::string("UVAnimation: ") + e.what());
  }
}

}  // namespace Client
