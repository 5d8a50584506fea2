/*
 * Plays one clip on press and another on release, and can repeat the event for objects underneath.
 * Start has to run before anything plays, because Setup fills the weak animation handle that the
 * other methods check. The culling mode follows the state: renderer-based after setup and on
 * disable, always animating once a clip is played or the button is enabled again.
 */
#include "Client/Toolkit/Press/BtnAnimation.h"

#include "Client/Toolkit/Common/UICommon.h"
#include "Platform/Animation/AnimationClip.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/ExecuteEvents.h"

namespace Client {

void PressClips::Setup(plat::Component& owner) {
  plat::GameObject* g = owner.gameObject();
  plat::Animation* a = g->GetComponent<plat::Animation>();
  if (!a) a = g->AddComponent<plat::Animation>();
  // The handle is stored at the end of Setup, so leaving here keeps it empty and later play calls
  // do nothing.
  if (!a) return;
  a->playAutomatically = false;
  a->cullingType = plat::Animation::CullingType::BasedOnRenderers;
  if (DownAnimation) a->AddClip(DownAnimation, "ButtonDownAni");
  if (UpAnimation) a->AddClip(UpAnimation, "ButtonUpAni");
  UICommon::ResetAnimation(g, "ButtonDownAni");
  UICommon::ResetAnimation(g, "ButtonUpAni");
  ani = plat::MakeWeak(a);
}

void PressClips::PlayDown() {
  plat::Animation* a = ani.get();
  if (!a || !DownAnimation) return;
  // Under the renderer-based mode set by Setup a clip can stand still while no renderer is
  // visible, so that mode is lifted before playing.
  a->cullingType = plat::Animation::CullingType::AlwaysAnimate;
  a->Play("ButtonDownAni");
}

void PressClips::PlayUp() {
  plat::Animation* a = ani.get();
  if (!a || !UpAnimation) return;
  a->cullingType = plat::Animation::CullingType::AlwaysAnimate;
  a->Play("ButtonUpAni");
}

void PassPointerEvent(plat::PointerEventData& e, bool down) {
  plat::EventSystem* es = plat::EventSystem::current();
  if (!es) return;
  std::vector<plat::RaycastResult> hits;
  es->RaycastAll(e.position, hits);
  const plat::GameObject* pressed = e.pointerCurrentRaycast.gameObject.get();
  for (const plat::RaycastResult& h : hits) {
    plat::GameObject* g = h.gameObject.get();
    // The pressed object stays the same for the whole event, so a second passing button would find
    // itself among the hits and call itself without end; skipping each BtnAnimation prevents that.
    if (!g || g == pressed || g->GetComponent<BtnAnimation>()) continue;
    if (down)
      plat::ExecuteEvents::Execute<plat::IPointerDownHandler>(g, e);
    else
      plat::ExecuteEvents::Execute<plat::IPointerUpHandler>(g, e);
  }
}

void BtnAnimation::Start() {
  clips.Setup(*this);
  mButton = plat::MakeWeak(GetComponent<plat::Button>());
}

void BtnAnimation::OnEnable() {
  plat::Animation* a = clips.ani.get();
  // On the first enable Start has not run yet, so the handle is empty and nothing plays.
  if (!a) return;
  a->cullingType = plat::Animation::CullingType::AlwaysAnimate;
  if (clips.UpAnimation) {
    a->Play("ButtonUpAni");
    // Jumps to the clip's last moment: a 0.3 s clip is set to 0.3, so the button appears released
    // at once instead of replaying the movement.
    if (plat::AnimationState* s = a->state("ButtonUpAni")) s->time = s->length();
  }
}

void BtnAnimation::OnDisable() {
  if (plat::Animation* a = clips.ani.get()) a->cullingType = plat::Animation::CullingType::BasedOnRenderers;
}

bool BtnAnimation::Blocked() const {
  plat::Button* b = mButton.get();
  // An object without a Button is never blocked.
  return b && (!b->isActiveAndEnabled() || !b->interactable);
}

void BtnAnimation::OnPointerDown(plat::PointerEventData& e) {
  if (Blocked()) return;
  clips.PlayDown();
  if (IsPassEvent) PassPointerEvent(e, true);
}

void BtnAnimation::OnPointerUp(plat::PointerEventData& e) {
  if (Blocked()) return;
  clips.PlayUp();
  if (IsPassEvent) PassPointerEvent(e, false);
}

}  // namespace Client
