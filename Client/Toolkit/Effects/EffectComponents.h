#pragma once
// Effect components of window templates: curves by name, an animator speed curve, shader values
// of an image's material, effects drawn above their canvas, a camera drawing into an image, a
// rectangle following another, and a scrolling texture.
#include <memory>
#include <string>
#include <vector>

#include "Client/Toolkit/Effects/EffectRenderers.h"
#include "Platform/Animation/Animator.h"
#include "Platform/Math/AnimationCurve.h"
#include "Platform/Math/Color.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Render/Material.h"
#include "Platform/Render/RenderTexture.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace plat {
class RawImage;
class RectTransform;
}

namespace Client {

struct UICurve {
  std::string name;
  std::shared_ptr<plat::AnimationCurve> curve;
};

class UIAnimationCurve : public plat::Behaviour {
  PLAT_COMPONENT(UIAnimationCurve, plat::Behaviour, "Client.UIAnimationCurve")

 public:
  UIAnimationCurve() = default;
  UIAnimationCurve(const UIAnimationCurve& o) : plat::Behaviour(o), curves(o.curves) {}
  std::vector<UICurve> curves;
  // The first curve of that name, or none.
  std::shared_ptr<plat::AnimationCurve> GetAnimationCurveByName(const std::string& name) const;
};

// On an animator state: the animator runs at the curve's value over the state's first loop.
class UIAnimatorExtend : public plat::StateMachineBehaviour {
 public:
  std::shared_ptr<plat::AnimationCurve> m_curve;
  void OnStateEnter(plat::Animator& a, const plat::AnimatorStateInfo&, int) override { a.speed = 1; }
  void OnStateUpdate(plat::Animator& a, const plat::AnimatorStateInfo& info, int) override;
  void OnStateExit(plat::Animator& a, const plat::AnimatorStateInfo&, int) override { a.speed = 1; }
};

// Keeps the mask value and tint of its image's material at the editor's settings. The material
// is the image's own (shared by whatever shares it); an image on the default material is left
// alone.
class UIMaterial : public plat::Behaviour {
  PLAT_COMPONENT(UIMaterial, plat::Behaviour, "Client.UIMaterial")

 public:
  UIMaterial() = default;
  UIMaterial(const UIMaterial& o) : plat::Behaviour(o), N_mask(o.N_mask), Color(o.Color) {}
  float N_mask = 0;
  plat::Color Color{1, 1, 1, 1};
  std::shared_ptr<plat::Material> material;
  void Awake() override;
  void Start() override { Apply(); }
  void Update() override { Apply(); }

 private:
  void Apply();
};

// A camera drawing into the raw image on its object, at the image's size in whole pixels.
class UIRenderTexture : public plat::Behaviour {
  PLAT_COMPONENT(UIRenderTexture, plat::Behaviour, "Client.UIRenderTexture")

 public:
  UIRenderTexture() = default;
  UIRenderTexture(const UIRenderTexture& o) : plat::Behaviour(o), m_RawImage(o.m_RawImage), m_Camera(o.m_Camera) {}
  plat::Weak<plat::RawImage> m_RawImage;
  plat::Weak<plat::Camera> m_Camera;
  std::shared_ptr<plat::RenderTexture> m_RenderTexture;
  void Start() override;
  void OnDestroy() override;
};

// Particle (or trail) renderers below the object draw just above the nearest canvas.
class UIParticleOrder : public plat::Behaviour {
  PLAT_COMPONENT(UIParticleOrder, plat::Behaviour, "Client.UIParticleOrder")

 public:
  UIParticleOrder() = default;
  UIParticleOrder(const UIParticleOrder& o) : plat::Behaviour(o) {}
  void Start() override;
};

class UITrailOrder : public plat::Behaviour {
  PLAT_COMPONENT(UITrailOrder, plat::Behaviour, "Client.UITrailOrder")

 public:
  UITrailOrder() = default;
  UITrailOrder(const UITrailOrder& o) : plat::Behaviour(o) {}
  void Start() override;
};

class UIFlowPos : public plat::Behaviour {
  PLAT_COMPONENT(UIFlowPos, plat::Behaviour, "Client.UIFlowPos")

 public:
  UIFlowPos() = default;
  UIFlowPos(const UIFlowPos& o) : plat::Behaviour(o), invert(o.invert), m_target(o.m_target) {}
  bool invert = true;
  plat::Weak<plat::RectTransform> m_owner, m_target;
  void Start() override;
  void Update() override;
};

class UVAnimation : public plat::Behaviour {
  PLAT_COMPONENT(UVAnimation, plat::Behaviour, "Client.UVAnimation")

 public:
  UVAnimation() = default;
  UVAnimation(const UVAnimation& o)
      : plat::Behaviour(o), speedX(o.speedX), speedY(o.speedY), tileX(o.tileX), tileY(o.tileY), UVName(o.UVName) {}
  float speedX = 0, speedY = 0.5f, tileX = 24, tileY = 1;
  float m_timeWentX = 0, m_timeWentY = 0;
  plat::Weak<Renderer> m_renderer;
  std::string UVName = "_MainTex";
  void Start() override;
  void Update() override;
};

}  // namespace Client

class ScaleCtrl : public plat::Behaviour {
  PLAT_COMPONENT(ScaleCtrl, plat::Behaviour, "ScaleCtrl")

 public:
  ScaleCtrl() = default;
  ScaleCtrl(const ScaleCtrl& o) : plat::Behaviour(o) {}
  void Update() override { transform()->SetLocalScale({0.2f, 0.2f, 0.2f}); }
};
