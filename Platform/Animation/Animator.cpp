/*
 * Runs a layered state machine over animation clips. Init copies the controller's parameters and
 * picks each layer's default state; Advance then enters that state if needed, moves its time on,
 * samples, sends events, updates behaviours and takes at most one transition per layer. Play and
 * transitions both switch through Exit and then Enter. Layer states point into the controller's
 * own data, and events or behaviour callbacks may switch states during a step, so Advance checks
 * the current state again after them.
 */
#include "Platform/Animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"

namespace plat {

// ---- controller ----

const AnimatorControllerState* AnimatorControllerLayer::Find(std::string_view n) const {
  for (const AnimatorControllerState& s : states)
    if (s.name == n) return &s;
  return nullptr;
}

// Works on the first layer, which must exist. The first state added becomes the default, and its
// name is copied there before being moved into the state.
AnimatorControllerState& AnimatorController::AddState(std::string name, std::shared_ptr<AnimationClip> clip,
                                                      float speed) {
  AnimatorControllerLayer& l = layers.front();
  if (l.states.empty()) l.defaultState = name;
  l.states.push_back({std::move(name), std::move(clip), speed, {}, {}});
  return l.states.back();
}

// A clip used by several states is listed once, at its first use.
std::vector<std::shared_ptr<AnimationClip>> AnimatorController::animationClips() const {
  std::vector<std::shared_ptr<AnimationClip>> out;
  for (const AnimatorControllerLayer& l : layers)
    for (const AnimatorControllerState& s : l.states)
      if (s.clip && std::find(out.begin(), out.end(), s.clip) == out.end()) out.push_back(s.clip);
  return out;
}

AnimatorControllerState* AnimatorController::State(std::string_view name, int layer) {
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers.size()) return nullptr;
  for (AnimatorControllerState& s : layers[static_cast<std::size_t>(layer)].states)
    if (s.name == name) return &s;
  return nullptr;
}

// Duplicate names are not rejected here; when Init fills its map, the last one wins.
void AnimatorController::AddParameter(std::string name, AnimatorParameterType type) {
  parameters.push_back({std::move(name), type});
}

// ---- animator ----

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("speed", &Animator::speed);
  t.Method("SetFloat", &Animator::SetFloat);
  t.Method("SetInteger", &Animator::SetInteger);
  t.Method("SetBool", &Animator::SetBool);
  t.Method("SetTrigger", &Animator::SetTrigger);
  t.Method("ResetTrigger", &Animator::ResetTrigger);
  t.Method("GetFloat", &Animator::GetFloat);
  t.Method("GetInteger", &Animator::GetInteger);
  t.Method("GetBool", &Animator::GetBool);
}

Animator::~Animator() = default;

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
  // Exit callbacks run while the old controller is still held, because the layer states and the
  // behaviour caches refer to its states.
  for (std::size_t i = 0; i < layers_.size(); ++i) Exit(static_cast<int>(i));
  controller_ = std::move(c);
  initialised_ = false;
  owned_.clear();
  views_.clear();
  Init();
}

int Animator::layerCount() const { return controller_ ? static_cast<int>(controller_->layers.size()) : 0; }

// Puts parameters and layers back to the controller's defaults without running exit callbacks.
// Behaviour instances already made are kept.
void Animator::Rebind() {
  initialised_ = false;
  Init();
}

// Called from several entry points, so parameters can be set or a state played before the first
// frame. Once done it returns at once, until SetController or Rebind clears the flag.
void Animator::Init() {
  if (initialised_ || !controller_) return;
  initialised_ = true;
  params_.clear();
  for (const AnimatorControllerParameter& p : controller_->parameters)
    params_[p.name] = {p.type, p.defaultFloat, p.defaultInt, p.defaultBool};
  layers_.assign(controller_->layers.size(), {});
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    const AnimatorControllerLayer& l = controller_->layers[i];
    // An unknown default name leaves the state null, and Advance skips that layer until Play gives
    // it one. A found state is only selected here; Advance enters it.
    layers_[i].state = l.Find(l.defaultState);
  }
}

// Makes a state's behaviours on first use and keeps them for later visits, so their own data lasts
// between entries. owned_ holds the instances and views_ the raw pointers handed out, so the two
// must be filled and cleared together.
std::vector<StateMachineBehaviour*>& Animator::BehavioursOf(const AnimatorControllerState* s) {
  auto it = views_.find(s);
  if (it != views_.end()) return it->second;
  auto& own = owned_[s];
  auto& view = views_[s];
  for (const auto& make : s->behaviours)
    if (auto b = make ? make() : nullptr) {
      view.push_back(b.get());
      own.push_back(std::move(b));
    }
  return view;
}

AnimatorStateInfo Animator::Info(int layer) const {
  AnimatorStateInfo info;
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return info;
  const LayerState& l = layers_[static_cast<std::size_t>(layer)];
  if (!l.state) return info;
  info.name = l.state->name;
  info.length = l.state->clip ? l.state->clip->length : 0.0f;
  info.speed = l.state->speed;
  info.loop = l.state->clip && l.state->clip->isLooping();
  // Not wrapped, so it counts cycles: 5 seconds into a 2 second clip gives 2.5. A state without a
  // clip or length reports 1, which satisfies any exit time up to 1 straight away.
  info.normalizedTime = info.length > 0.0f ? l.time / info.length : 1.0f;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const { return Info(layer); }

void Animator::Exit(int layer) {
  LayerState& l = layers_[static_cast<std::size_t>(layer)];
  if (!l.state || !l.entered) return;
  const AnimatorStateInfo info = Info(layer);
  // Cleared before the callbacks, so a Play made from one of them does not run this exit again.
  l.entered = false;
  for (StateMachineBehaviour* b : BehavioursOf(l.state)) b->OnStateExit(*this, info, layer);
}

// The state must not be null. The pose and any events at time 0 come before OnStateEnter, and the
// layer is already marked as entered when they run.
void Animator::Enter(int layer, const AnimatorControllerState* s, float normalizedTime) {
  LayerState& l = layers_[static_cast<std::size_t>(layer)];
  l.state = s;
  const float len = s->clip ? s->clip->length : 0.0f;
  l.time = normalizedTime * len;
  l.entered = true;
  if (GameObject* g = gameObject(); g && s->clip) {
    s->clip->SampleAnimation(*g, WrapClipTime(l.time, len, s->clip->wrapMode));
    // Starting part way in skips these events: 0.5 into a 2 second clip starts at 1 second, and
    // Advance continues from there.
    if (normalizedTime == 0.0f) s->clip->FireEvents(*g, -1.0f, 0.0f);
  }
  const AnimatorStateInfo info = Info(layer);
  for (StateMachineBehaviour* b : BehavioursOf(s)) b->OnStateEnter(*this, info, layer);
}

void Animator::Play(std::string_view name, int layer, float normalizedTime) {
  Init();
  if (!controller_) {
    Console::Warning("Animator.Play: '" + std::string(name) + "': the animator has no controller");
    return;
  }
  // Any negative layer means the first layer that has a state of this name.
  int li = layer < 0 ? -1 : layer;
  const AnimatorControllerState* s = nullptr;
  if (li >= 0) {
    if (static_cast<std::size_t>(li) < controller_->layers.size()) s = controller_->layers[static_cast<std::size_t>(li)].Find(name);
  } else {
    for (std::size_t i = 0; i < controller_->layers.size() && !s; ++i)
      if ((s = controller_->layers[i].Find(name))) li = static_cast<int>(i);
  }
  if (!s) {
    Console::Warning("Animator.Play: state could not be found: " + std::string(name));
    return;
  }
  LayerState& l = layers_[static_cast<std::size_t>(li)];
  // A negative start time means play from 0 unless this state is already running. Passing 0 or
  // more restarts it even then.
  if (normalizedTime < 0.0f) {
    if (l.state == s && l.entered) return;
    normalizedTime = 0.0f;
  }
  Exit(li);
  Enter(li, s, normalizedTime);
}

bool Animator::Holds(const AnimatorCondition& c) const {
  const Param* p = FindParam(c.parameter);
  // An unknown parameter fails every mode, including IfNot.
  if (!p) return false;
  // Numeric modes compare as floats, with booleans and triggers counting as 1 or 0. Greater and
  // Less are strict, so 0.5 is not greater than 0.5.
  const float v = p->type == AnimatorParameterType::Float ? p->f
                  : p->type == AnimatorParameterType::Int ? static_cast<float>(p->i)
                                                          : (p->b ? 1.0f : 0.0f);
  switch (c.mode) {
    case AnimatorConditionMode::If: return p->b;
    case AnimatorConditionMode::IfNot: return !p->b;
    case AnimatorConditionMode::Greater: return v > c.threshold;
    case AnimatorConditionMode::Less: return v < c.threshold;
    case AnimatorConditionMode::Equals: return v == c.threshold;
    case AnimatorConditionMode::NotEqual: return v != c.threshold;
  }
  return false;
}

void Animator::Advance(float dt) {
  Init();
  GameObject* g = gameObject();
  if (!controller_ || !g) return;
  for (std::size_t li = 0; li < layers_.size(); ++li) {
    const int layer = static_cast<int>(li);
    if (!layers_[li].state) continue;
    if (!layers_[li].entered) Enter(layer, layers_[li].state, 0.0f);
    // Read after Enter, since its events or callbacks may already have played another state.
    const AnimatorControllerState* s = layers_[li].state;
    const float before = layers_[li].time;
    const float len = s->clip ? s->clip->length : 0.0f;
    layers_[li].time += dt * s->speed * speed;
    const float now = layers_[li].time;
    if (s->clip) {
      // A clip that does not loop holds its last pose here. Reaching the end does not leave the
      // state; that takes a transition, Play or a new controller.
      const AnimWrapMode mode = s->clip->isLooping() ? AnimWrapMode::Loop : AnimWrapMode::ClampForever;
      s->clip->SampleAnimation(*g, WrapClipTime(now, len, mode));
      if (len > 0.0f && s->clip->isLooping()) {
        // Splits the step at each cycle boundary. With length 1, going from 0.8 to 1.3 sends (0.8,
        // 1] from the first cycle, then 0 to 0.3 from the second, its time 0 included.
        for (float start = std::floor(before / len) * len; start < now && !g->IsDestroyed(); start += len)
          s->clip->FireEvents(*g, before >= start ? before - start : -1.0f, std::min(now, start + len) - start);
      } else if (before < len) {
        s->clip->FireEvents(*g, before, std::min(now, len));
      }
    }
    // An event may have destroyed the object or switched the state.
    if (g->IsDestroyed() || !controller_) return;
    // The new state has already been entered, so its own update and transitions wait for the next
    // step.
    if (layers_[li].state != s) continue;
    const AnimatorStateInfo info = Info(layer);
    for (StateMachineBehaviour* b : BehavioursOf(s)) b->OnStateUpdate(*this, info, layer);
    if (layers_[li].state != s) continue;
    for (const AnimatorTransition& t : s->transitions) {
      // Compared with the unwrapped time, so an exit time of 0.75 still passes at 1.2, in the
      // second cycle. With no conditions, the exit time alone is enough.
      if (t.hasExitTime && info.normalizedTime < t.exitTime) continue;
      // With neither an exit time nor a condition, the transition is never taken.
      if (!t.hasExitTime && t.conditions.empty()) continue;
      bool ok = true;
      for (const AnimatorCondition& c : t.conditions) ok = ok && Holds(c);
      if (!ok) continue;
      // Targets are looked up in the same layer, and before triggers are consumed, so an unknown
      // target leaves the triggers set.
      const AnimatorControllerState* to = controller_->layers[li].Find(t.to);
      if (!to) continue;
      // Only the transition taken uses up its triggers. This comes before Exit and Enter, so a
      // trigger set by their callbacks is kept.
      for (const AnimatorCondition& c : t.conditions)
        if (auto it = params_.find(c.parameter); it != params_.end() && it->second.type == AnimatorParameterType::Trigger)
          it->second.b = false;
      Exit(layer);
      Enter(layer, to, 0.0f);
      // The first transition in list order that passes wins, and the remaining ones wait for a
      // later step.
      break;
    }
  }
}

// Does nothing after the first time, so enabling again keeps the current state and parameters.
void Animator::OnEnable() { Init(); }

void Animator::Update() { Advance(Time::deltaTime()); }

Animator::Param* Animator::FindParam(std::string_view name, AnimatorParameterType type, bool log) {
  Init();
  auto it = params_.find(name);
  // A parameter of another type is treated like a missing one, so SetFloat cannot write an integer
  // parameter.
  if (it == params_.end() || it->second.type != type) {
    if (log) Console::Warning("Parameter '" + std::string(name) + "' does not exist.");
    return nullptr;
  }
  return &it->second;
}

// Unlike the overload above, this neither initialises nor checks the type, so before Init the
// getters find nothing and return 0 or false.
const Animator::Param* Animator::FindParam(std::string_view name) const {
  auto it = params_.find(name);
  return it == params_.end() ? nullptr : &it->second;
}

void Animator::SetFloat(const std::string& n, float v) {
  if (Param* p = FindParam(n, AnimatorParameterType::Float, true)) p->f = v;
}
void Animator::SetInteger(const std::string& n, int v) {
  if (Param* p = FindParam(n, AnimatorParameterType::Int, true)) p->i = v;
}
void Animator::SetBool(const std::string& n, bool v) {
  if (Param* p = FindParam(n, AnimatorParameterType::Bool, true)) p->b = v;
}
void Animator::SetTrigger(const std::string& n) {
  // Stays set until a transition uses it or ResetTrigger clears it.
  if (Param* p = FindParam(n, AnimatorParameterType::Trigger, true)) p->b = true;
}
void Animator::ResetTrigger(const std::string& n) {
  if (Param* p = FindParam(n, AnimatorParameterType::Trigger, true)) p->b = false;
}
float Animator::GetFloat(const std::string& n) const {
  const Param* p = FindParam(n);
  // Reads the float slot without converting, so an integer parameter does not give its integer
  // value here.
  return p ? p->f : 0.0f;
}
int Animator::GetInteger(const std::string& n) const {
  const Param* p = FindParam(n);
  return p ? p->i : 0;
}
bool Animator::GetBool(const std::string& n) const {
  const Param* p = FindParam(n);
  // Triggers share this flag with booleans, so a pending trigger reads as true.
  return p && p->b;
}

}  // namespace plat
