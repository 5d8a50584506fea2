/*
 * Connects effects to the interface around them. Some components act once at start, taking a
 * drawing order from the nearest canvas or linking a camera to an image through a render texture;
 * others copy positions or scroll a texture in every update. What the starting methods read is not
 * followed later, so a changed canvas order or rectangle size has no effect here.
 */
#include "Client/Toolkit/Effects/EffectComponents.h"

#include <exception>

#include "Platform/Base/Console.h"
#include "Platform/Scene/Time.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"

namespace Client {

std::shared_ptr<plat::AnimationCurve> UIAnimationCurve::GetAnimationCurveByName(const std::string& name) const {
  // The first entry wins when names repeat, and its curve may itself be null.
  for (const UICurve& c : curves)
    if (c.name == name) return c.curve;
  return nullptr;
}

void UIAnimatorExtend::OnStateUpdate(plat::Animator& a, const plat::AnimatorStateInfo& info, int) {
  // This sets the speed of the whole animator, and the last value stays when the calls stop.
  if (m_curve) a.speed = m_curve->Evaluate(info.normalizedTime);
}

void UIMaterial::Awake() {
  if (auto* image = GetComponent<plat::Image>()) material = image->material;
}

void UIMaterial::Apply() {
  // Until Awake has found an image with a material, or one was set otherwise, there is nothing to
  // write to.
  if (!material) return;
  material->SetFloat("_N_mask", N_mask);
  material->SetColor("_TintColor", Color);
}

void UIRenderTexture::Start() {
  plat::RawImage* image = GetComponent<plat::RawImage>();
  m_RawImage = plat::MakeWeak(image);
  if (image) {
    int w = 0, h = 0;
    if (plat::RectTransform* rt = image->rectTransform()) {
      const plat::Rect r = rt->rect();
      // Fractions are cut off: a width of 300.8 gives 300 pixels.
      w = int(r.width), h = int(r.height);
    }
    m_RenderTexture = std::make_shared<plat::RenderTexture>(w, h, 0);
    image->texture = m_RenderTexture;
  }
  // The camera draws into the same texture that the image shows.
  if (plat::Camera* cam = m_Camera.get()) cam->targetTexture = m_RenderTexture;
}

void UIRenderTexture::OnDestroy() {
  if (m_RenderTexture) m_RenderTexture->Release();
  m_RenderTexture = nullptr;
  if (plat::RawImage* image = m_RawImage.get()) image->texture = nullptr;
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
  // One above the canvas, so particles under a canvas of order 5 get order 6 and are drawn over
  // it.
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
  // Only x and y are copied and the moved side keeps its own z. Normally the owner follows the
  // target; inverted, the target follows the owner.
  if (invert)
    target->SetPosition({o.x, o.y, t.z});
  else
    owner->SetPosition({t.x, t.y, o.z});
}

void UVAnimation::Start() { m_renderer = plat::MakeWeak(GetComponent<Renderer>()); }

void UVAnimation::Update() {
  try {
    const float dt = plat::Time::deltaTime();
    // Summing frame by frame lets a changed speed affect only later movement, without a jump of
    // the texture.
    m_timeWentY += dt * speedY;
    m_timeWentX += dt * speedX;
    if (Renderer* r = m_renderer.get()) {
      r->material.SetTextureOffset(UVName, {m_timeWentX, m_timeWentY});
      // The scale is the reciprocal of the tile values, so neither may be 0.
      r->material.SetTextureScale(UVName, {1 / tileX, 1 / tileY});
    }
  } catch (const std::exception& e) {
    plat::Console::Exception(std::string("UVAnimation: ") + e.what());
  }
}

}  // namespace Client
