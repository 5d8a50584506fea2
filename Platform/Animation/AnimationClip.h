#pragma once
// A clip: float curves bound to properties of an object tree, and events at times. Sampling a
// clip at a time writes every bound property; events are named messages sent to the animated
// object (GameObject::SendMessage) when playback passes their time.
//
// A binding names the object by its path below the animated one ("" for itself) and the
// property as "<component type>.<member>[.x|.y|.z|.r|.g|.b|.a]", for example
// "Platform.Transform.localScale.x", "Platform.RectTransform.anchoredPosition.y",
// "Platform.CanvasGroup.alpha", "Platform.Image.color.a". Transform members work on every
// transform; other members are reflected float, vector or colour members of the component.
#include <memory>
#include <string>
#include <vector>

#include "Platform/Math/AnimationCurve.h"
#include "Platform/Scene/EngineObject.h"

namespace plat {

class GameObject;

enum class AnimWrapMode { Once = 0, Loop = 1, PingPong = 2, ClampForever = 3 };

struct AnimationEvent {
  float time = 0.0f;
  std::string functionName;
};

struct CurveBinding {
  std::string path;
  std::string property;
  AnimationCurve curve;
};

class AnimationClip final : public EngineObject {
  PLAT_TYPE(AnimationClip, EngineObject, "Platform.AnimationClip")

 public:
  AnimationClip() = default;
  explicit AnimationClip(std::string name, float length = 1.0f) : EngineObject(std::move(name)), length(length) {}

  float length = 1.0f;  // seconds
  AnimWrapMode wrapMode = AnimWrapMode::Once;
  std::vector<CurveBinding> curves;
  std::vector<AnimationEvent> events;  // kept sorted by time by AddEvent

  void SetCurve(std::string path, std::string property, AnimationCurve curve);
  void AddEvent(AnimationEvent e);
  bool isLooping() const { return wrapMode == AnimWrapMode::Loop || wrapMode == AnimWrapMode::PingPong; }

  // Writes every binding at `time` (clip time, already wrapped). A binding whose object or
  // property is missing is skipped.
  void SampleAnimation(GameObject& root, float time) const;
  // Sends the events with from < time <= to (from == to: none); `from` < 0 includes time 0.
  void FireEvents(GameObject& root, float from, float to) const;
};

// Clip time for a playback time under a wrap mode.
float WrapClipTime(float time, float length, AnimWrapMode mode);

}  // namespace plat
