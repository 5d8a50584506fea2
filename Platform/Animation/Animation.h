#pragma once
// Clip playback by name: clips are added under names and played one at a time. Each frame (its
// Update) the playing state advances by the frame time times its speed, samples the clip onto
// the object and sends the events it passed; a clip that is not looping stops at its end (the
// last pose stays, the state's time goes back to 0).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Animation/AnimationClip.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace plat {

struct AnimationState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float time = 0.0f;
  float speed = 1.0f;
  bool enabled = false;
  AnimWrapMode wrapMode = AnimWrapMode::Once;
  float length() const { return clip ? clip->length : 0.0f; }
  float normalizedTime() const { return length() > 0.0f ? time / length() : 0.0f; }
  void SetNormalizedTime(float t) { time = t * length(); }
};

class Animation final : public Behaviour {
  PLAT_COMPONENT(Animation, Behaviour, "Platform.Animation")

 public:
  static void Reflect(TypeBuilder<Animation>& t);
  Animation() = default;
  // A copy has the same clips, none playing.
  Animation(const Animation& o);

  enum class CullingType { AlwaysAnimate = 0, BasedOnRenderers = 1 };

  // The clip played by Play() and, with playAutomatically, when the component is enabled.
  std::shared_ptr<AnimationClip> clip;
  bool playAutomatically = true;
  CullingType cullingType = CullingType::AlwaysAnimate;

  // Replaces a clip of the same name.
  void AddClip(std::shared_ptr<AnimationClip> clip, std::string name);
  void RemoveClip(std::string_view name);
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  // Plays the default clip; false when there is none.
  bool Play();
  // Stops the others and plays `name` from its start; false (logged) for an unknown name.
  bool Play(std::string_view name);
  void Stop();
  void Stop(std::string_view name);
  bool isPlaying() const;
  bool IsPlaying(const std::string& name) const;
  // Writes the playing states' poses now, without advancing or sending events.
  void Sample();
  AnimationState* state(std::string_view name);
  // Advances by `dt` seconds (what the frame does with its delta time).
  void Advance(float dt);

  void OnEnable() override;
  void Update() override;

 private:
  std::vector<AnimationState> states_;
};

}  // namespace plat
