#pragma once
// Press and release clips on a button, optionally passing the press on to the objects below.
#include <memory>
#include <vector>

#include "Platform/Animation/Animation.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/UI/EventHandlers.h"
#include "Platform/UI/Selectable.h"

namespace Client {

// The clips of a pressed button, shared by BtnAnimation and LongPressBtn.
struct PressClips {
  plat::Weak<plat::Animation> ani;
  std::shared_ptr<plat::AnimationClip> DownAnimation, UpAnimation;
  // At start: the animation (added when missing), not playing by itself, with both clips rewound.
  void Setup(plat::Component& owner);
  void PlayDown();
  void PlayUp();
};

// Executes the pointer-down (or up) handling on every object under the pointer but the pressed
// one and those carrying a BtnAnimation.
void PassPointerEvent(plat::PointerEventData& e, bool down);

class BtnAnimation : public plat::Behaviour, public plat::IPointerDownHandler, public plat::IPointerUpHandler {
  PLAT_COMPONENT(BtnAnimation, plat::Behaviour, "Client.BtnAnimation")

 public:
  BtnAnimation() = default;
  BtnAnimation(const BtnAnimation& o) : plat::Behaviour(o), clips{{}, o.clips.DownAnimation, o.clips.UpAnimation}, IsPassEvent(o.IsPassEvent) {}

  PressClips clips;
  bool IsPassEvent = false;
  plat::Weak<plat::Button> mButton;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(plat::PointerEventData& e) override;
  void OnPointerUp(plat::PointerEventData& e) override;

 private:
  bool Blocked() const;
};

}  // namespace Client
