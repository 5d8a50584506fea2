#pragma once
// Effect components of window templates: curves by name, an animator speed curve, effects drawn
// above their canvas, a rectangle following another, and a scrolling texture.
#include <memory>
#include <string>
#include <vector>

#include "Client/Toolkit/Effects/EffectRenderers.h"
#include "Platform/Animation/Animator.h"
#include "Platform/Math/AnimationCurve.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace plat {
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
