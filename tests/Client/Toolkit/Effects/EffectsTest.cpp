/*
 * Builds small object trees in code, attaches one effect component or more, and reads back what
 * they wrote to renderers, materials, transforms and cameras. Most tests set the component's
 * public fields after adding it and then call Step, which runs the frames in which those fields
 * take effect. The curve lookup and the animator behaviour are called directly and need no frame.
 * Several tests end with a case where the canvas, image or raw image is absent, to fix what
 * happens then.
 */
#include <gtest/gtest.h>

#include "Client/Toolkit/Effects/EffectComponents.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/UITestSupport.h"

namespace {

using namespace Client;

class Effects : public uitest::UITest {};

TEST_F(Effects, CurveByNameTakesTheFirstOfThatName) {
  plat::GameObject* g = plat::GameObject::Create("Curves");
  auto* c = g->AddComponent<UIAnimationCurve>();
  EXPECT_EQ(c->GetAnimationCurveByName("fade"), nullptr);
  auto a = std::make_shared<plat::AnimationCurve>(std::vector<plat::Keyframe>{{0, 0}, {1, 1}});
  auto b = std::make_shared<plat::AnimationCurve>();
  // Two different curves share a name to tell the first match from the last, and the capitalised
  // entry shows that case counts.
  c->curves = {{"fade", a}, {"fade", b}, {"Fade", b}};
  EXPECT_EQ(c->GetAnimationCurveByName("fade"), a);
  EXPECT_EQ(c->GetAnimationCurveByName("Fade"), b);
  EXPECT_EQ(c->GetAnimationCurveByName("pop"), nullptr);
}

TEST_F(Effects, AnimatorSpeedFollowsTheCurveOverTheState) {
  plat::GameObject* g = plat::GameObject::Create("Animated");
  auto* animator = g->AddComponent<plat::Animator>();
  UIAnimatorExtend ext;
  ext.m_curve = std::make_shared<plat::AnimationCurve>(std::vector<plat::Keyframe>{{0, 2, 0, 0}, {1, 0.5f, 0, 0}});
  plat::AnimatorStateInfo info;
  // A speed other than 1 shows that entering the state sets it. Leaving sets 1 again and doesn't
  // bring this 3 back.
  animator->speed = 3;
  ext.OnStateEnter(*animator, info, 0);
  EXPECT_FLOAT_EQ(animator->speed, 1);
  // The last value lies beyond the final key at time 1, where the curve holds 0.5.
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f, 1.5f}) {
    info.normalizedTime = t;
    ext.OnStateUpdate(*animator, info, 0);
    EXPECT_FLOAT_EQ(animator->speed, ext.m_curve->Evaluate(t)) << t;
  }
  EXPECT_FLOAT_EQ(animator->speed, 0.5f);  // held past the end
  ext.OnStateExit(*animator, info, 0);
  EXPECT_FLOAT_EQ(animator->speed, 1);
}

TEST_F(Effects, ParticlesAndTrailsDrawJustAboveTheirCanvas) {
  // The canvas has order 5, so what is drawn just above it gets 5 + 1 = 6.
  plat::GameObject* canvas = MakeCanvas("Canvas", 5);
  plat::GameObject* fx = MakeRect("Fx", canvas, 0, 0, 10, 10, false);
  plat::GameObject* p1 = plat::GameObject::Create("Sparks", &fx->transform());
  p1->AddComponent<ParticleSystem>();
  // This renderer sits on a child of the particle system, while the one below shares its object.
  plat::GameObject* r1 = plat::GameObject::Create("SparksRenderer", &p1->transform());
  auto* rend1 = r1->AddComponent<Renderer>();
  plat::GameObject* p2 = plat::GameObject::Create("Off", &fx->transform());
  p2->AddComponent<ParticleSystem>();
  auto* rend2 = p2->AddComponent<Renderer>();
  p2->SetActive(false);
  plat::GameObject* t = plat::GameObject::Create("Trail", &fx->transform());
  auto* trail = t->AddComponent<TrailRenderer>();
  t->SetActive(false);
  // Both order components sit on the parent and act on the objects beneath it.
  fx->AddComponent<UIParticleOrder>();
  fx->AddComponent<UITrailOrder>();
  Step();
  EXPECT_EQ(rend1->sortingOrder, 6);
  EXPECT_EQ(rend2->sortingOrder, 0);   // an inactive particle system keeps its order
  EXPECT_EQ(trail->sortingOrder, 6);   // an inactive trail does not
  // Without a canvas nothing changes.
  plat::GameObject* lone = plat::GameObject::Create("Lone");
  plat::GameObject* lp = plat::GameObject::Create("P", &lone->transform());
  lp->AddComponent<ParticleSystem>();
  auto* lr = lp->AddComponent<Renderer>();
  lone->AddComponent<UIParticleOrder>();
  Step();
  EXPECT_EQ(lr->sortingOrder, 0);
}

TEST_F(Effects, TextureScrollsAndPositionsFlow) {
  plat::GameObject* g = plat::GameObject::Create("Water");
  auto* r = g->AddComponent<Renderer>();
  g->AddComponent<UVAnimation>();
  Step();  // starts (its first update runs too)
  // With the step before, 60 updates have run, which together move the offset to 0.5. The sum of
  // many small float steps is why the check allows a margin.
  Step(59);
  EXPECT_NEAR(r->material.textureOffsets["_MainTex"].y, 0.5f, 1e-3);
  EXPECT_FLOAT_EQ(r->material.textureOffsets["_MainTex"].x, 0);
  EXPECT_FLOAT_EQ(r->material.textureScales["_MainTex"].x, 1.0f / 24);
  EXPECT_FLOAT_EQ(r->material.textureScales["_MainTex"].y, 1);

  plat::GameObject* canvas = MakeCanvas("Canvas");
  plat::GameObject* owner = MakeRect("Owner", canvas, 0, 0, 10, 10, false);
  plat::GameObject* target = MakeRect("Target", canvas, 100, 50, 10, 10, false);
  // The depths differ, 7 against 3, so the last check can show that only x and y are followed and
  // the owner keeps its own z.
  target->transform().SetLocalPosition({100, 50, 7});
  owner->transform().SetLocalPosition({0, 0, 3});
  auto* flow = owner->AddComponent<UIFlowPos>();
  flow->invert = false;
  flow->m_target = plat::MakeWeak(static_cast<plat::RectTransform*>(&target->transform()));
  Step();
  // Moved after a first step, so a component that read the target only once, at its start, would
  // stay at 100 and fail.
  target->transform().SetLocalPosition({130, 50, 7});
  Step();
  EXPECT_NEAR(owner->transform().position().x, target->transform().position().x, 1e-3);
  EXPECT_NEAR(owner->transform().position().y, target->transform().position().y, 1e-3);
  EXPECT_NEAR(owner->transform().localPosition().z, 3, 1e-3);
}

TEST_F(Effects, MaterialValuesFollowTheEditorSettingsEveryFrame) {
  plat::GameObject* canvas = MakeCanvas("Canvas");
  plat::GameObject* g = MakeRect("Glow", canvas, 0, 0, 10, 10, false);
  auto* image = g->AddComponent<plat::Image>();
  // The image needs its own material before UIMaterial is added, because the component picks it up
  // on waking; an image left on the default material yields null, as checked further down.
  image->material = std::make_shared<plat::Material>();
  auto* m = g->AddComponent<UIMaterial>();
  m->N_mask = 0.5f;
  m->Color = {1, 0, 0, 0.5f};
  EXPECT_EQ(m->material, image->material);  // taken when it woke
  Step();
  EXPECT_FLOAT_EQ(image->material->GetFloat("_N_mask"), 0.5f);
  EXPECT_EQ(image->material->GetColor("_TintColor"), (plat::Color{1, 0, 0, 0.5f}));
  m->N_mask = 0.75f;
  Step();
  EXPECT_FLOAT_EQ(image->material->GetFloat("_N_mask"), 0.75f);
  // On the default material, or without an image, there is nothing to set.
  plat::GameObject* plain = MakeRect("Plain", canvas, 0, 0, 10, 10, false);
  plain->AddComponent<plat::Image>();
  EXPECT_EQ(plain->AddComponent<UIMaterial>()->material, nullptr);
  // Nothing is expected of this object except that the step below gets through without an image.
  plat::GameObject::Create("NoImage")->AddComponent<UIMaterial>();
  Step();
}

TEST_F(Effects, RenderTextureOfTheImagesSizeForTheCamera) {
  plat::GameObject* canvas = MakeCanvas("Canvas");
  // The fractional sizes show that the texture size is cut down to whole pixels: 123.7 gives 123,
  // where rounding would give 124.
  plat::GameObject* g = MakeRect("View", canvas, 0, 0, 123.7f, 45.2f, false);
  auto* image = g->AddComponent<plat::RawImage>();
  auto* cam = plat::GameObject::Create("Camera")->AddComponent<plat::Camera>();
  auto* rt = g->AddComponent<UIRenderTexture>();
  rt->m_Camera = plat::MakeWeak(cam);
  Step();
  // This extra reference keeps the texture alive after the component is destroyed, so that
  // released() can still be asked.
  const std::shared_ptr<plat::RenderTexture> tex = rt->m_RenderTexture;
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 123);
  EXPECT_EQ(tex->height(), 45);
  EXPECT_EQ(tex->depth(), 0);
  EXPECT_EQ(image->texture, tex);
  EXPECT_EQ(cam->targetTexture, tex);
  EXPECT_FALSE(tex->released());
  // Destroys at once, with no frame in between, so the checks that follow see the finished
  // clean-up.
  plat::DestroyImmediate(rt);
  EXPECT_TRUE(tex->released());
  EXPECT_EQ(image->texture, nullptr);

  // Without a raw image: no texture, and the camera draws to the screen again.
  cam->targetTexture = tex;
  auto* bare = plat::GameObject::Create("Bare")->AddComponent<UIRenderTexture>();
  bare->m_Camera = plat::MakeWeak(cam);
  Step();
  EXPECT_EQ(bare->m_RenderTexture, nullptr);
  // The camera was given the old texture beforehand, so null here means the component cleared it.
  EXPECT_EQ(cam->targetTexture, nullptr);
  plat::DestroyImmediate(bare);
}

}  // namespace
