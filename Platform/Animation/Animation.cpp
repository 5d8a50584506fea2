/*
 * Drives named clip states on a game object. Play enables one state and shows its first pose;
 * Update then calls Advance, which moves the time on, samples the clip through WrapClipTime and
 * sends the events passed. The states live in one list shared by playback and lookup, and event
 * handlers can change that list or destroy the object in the middle of a step.
 */
#include "Platform/Animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"

namespace plat {

void Animation::Reflect(TypeBuilder<Animation>& t) {
  t.Field("playAutomatically", &Animation::playAutomatically);
  t.Property("isPlaying", &Animation::isPlaying);
  t.Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
  t.Method("Sample", &Animation::Sample);
  t.Method("IsPlaying", &Animation::IsPlaying);
}

// Clips are shared with the source, not duplicated. Speed and wrap mode carry over, while time and
// the enabled flag start afresh.
Animation::Animation(const Animation& o)
    : Behaviour(o), clip(o.clip), playAutomatically(o.playAutomatically), cullingType(o.cullingType) {
  for (const AnimationState& s : o.states_) states_.push_back({s.name, s.clip, 0.0f, s.speed, false, s.wrapMode});
}

void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string name) {
  if (!c) return;
  // Read before c is moved into a state below.
  const AnimWrapMode mode = c->wrapMode;
  for (AnimationState& s : states_)
    if (s.name == name) {
      // Replacing in place keeps the position in the list, but stops the state and puts its speed
      // back to 1.
      s = {std::move(name), std::move(c), 0.0f, 1.0f, false, mode};
      return;
    }
  states_.push_back({std::move(name), std::move(c), 0.0f, 1.0f, false, mode});
}

void Animation::RemoveClip(std::string_view name) {
  std::erase_if(states_, [&](const AnimationState& s) { return s.name == name; });
}

AnimationState* Animation::state(std::string_view name) {
  for (AnimationState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

bool Animation::Play() {
  if (!clip) return false;
  // The default clip is registered under its own name on first use. A state already holding that
  // name is played as it is.
  if (!state(clip->name())) AddClip(clip, clip->name());
  return Play(clip->name());
}

// The name is looked up before anything is stopped, so an unknown name leaves the current playback
// running.
bool Animation::Play(std::string_view name) {
  AnimationState* target = state(name);
  if (!target) {
    Console::Warning("The animation state " + std::string(name) + " could not be played because it couldn't be found!");
    return false;
  }
  for (AnimationState& s : states_) s.enabled = false;
  target->enabled = true;
  target->time = 0.0f;
  if (GameObject* g = gameObject(); g && target->clip) {
    target->clip->SampleAnimation(*g, 0.0f);
    // The negative start includes events at time 0. Advance then continues from 0 exclusively, so
    // they are not sent a second time.
    target->clip->FireEvents(*g, -1.0f, 0.0f);
  }
  return true;
}

void Animation::Stop() {
  for (AnimationState& s : states_) s.enabled = false, s.time = 0.0f;
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = state(name)) s->enabled = false, s->time = 0.0f;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

bool Animation::IsPlaying(const std::string& name) const {
  return std::any_of(states_.begin(), states_.end(), [&](const AnimationState& s) { return s.enabled && s.name == name; });
}

// States are written in list order, so when several are enabled the later one wins on a shared
// property.
void Animation::Sample() {
  GameObject* g = gameObject();
  if (!g) return;
  for (const AnimationState& s : states_)
    if (s.enabled && s.clip) s.clip->SampleAnimation(*g, WrapClipTime(s.time, s.length(), s.wrapMode));
}

void Animation::Advance(float dt) {
  GameObject* g = gameObject();
  if (!g) return;
  for (std::size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = states_[i];
    if (!s.enabled || !s.clip) continue;
    const float before = s.time;
    s.time += dt * s.speed;
    const float len = s.length();
    const bool looping = s.wrapMode == AnimWrapMode::Loop || s.wrapMode == AnimWrapMode::PingPong;
    // Decided before events run. With length 1, a Once state going from 0.9 to 1.1 samples at 1.0,
    // sends events in (0.9, 1.0], then stops. ClampForever never ends here and holds the last
    // pose.
    const bool ended = !looping && s.wrapMode != AnimWrapMode::ClampForever && (len <= 0.0f || s.time >= len);
    std::shared_ptr<AnimationClip> c = s.clip;  // an event may replace the state
    c->SampleAnimation(*g, WrapClipTime(s.time, len, s.wrapMode));
    if (looping && len > 0.0f) {
      // Events of every cycle passed.
      for (float start = std::floor(before / len) * len; start < s.time && !g->IsDestroyed(); start += len) {
        const float from = before >= start ? before - start : -1.0f;  // a new cycle includes its time 0
        c->FireEvents(*g, from, std::min(s.time, start + len) - start);
      }
    } else {
      // Capping at the length means a ClampForever state already past its end sends nothing: from
      // 1.2 to 1.0 is an empty range.
      c->FireEvents(*g, before, std::min(s.time, len));
    }
    if (g->IsDestroyed()) return;
    // A handler may have removed clips, so the index is checked again before the state is touched.
    if (ended && i < states_.size()) {
      states_[i].enabled = false;
      states_[i].time = 0.0f;
    }
  }
}

void Animation::OnEnable() {
  if (playAutomatically && clip) Play();
}

void Animation::Update() { Advance(Time::deltaTime()); }

}  // namespace plat
