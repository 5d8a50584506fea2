#pragma once
// State-machine animation: a controller (shared by every animator that uses it) lists states,
// each playing a clip at a speed, with transitions and state-machine behaviours; the animator
// keeps the parameters, the current state of each layer and its own behaviour instances.
//
// Every frame (the animator's Update) the current state's time advances by the frame time times
// the state's and the animator's speeds; the clip is sampled and its events are sent; the
// behaviours get OnStateUpdate; then the first transition whose conditions hold (and, when it
// has one, whose exit time has passed) switches state: OnStateExit of the old state's
// behaviours, OnStateEnter of the new one's. Play(name, layer, normalizedTime) switches at once.
// A trigger is consumed by the transition it fires. Transitions take no blending time.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Animation/AnimationClip.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"

namespace plat {

class Animator;

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0.0f;  // 1 per pass through the clip; past 1 while a clip holds its end
  float length = 0.0f;
  float speed = 1.0f;
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layer*/) {}
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layer*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layer*/) {}
};

enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  std::string to;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalised
  std::vector<AnimatorCondition> conditions;
};

struct AnimatorControllerState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float speed = 1.0f;
  std::vector<AnimatorTransition> transitions;
  // One behaviour per animator, made on first use.
  std::vector<std::function<std::unique_ptr<StateMachineBehaviour>()>> behaviours;
};

struct AnimatorControllerLayer {
  std::string name = "Base Layer";
  std::string defaultState;
  std::deque<AnimatorControllerState> states;  // references stay valid as states are added
  const AnimatorControllerState* Find(std::string_view n) const;
};

struct AnimatorControllerParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

class AnimatorController final : public EngineObject {
  PLAT_TYPE(AnimatorController, EngineObject, "Platform.AnimatorController")

 public:
  AnimatorController() = default;
  explicit AnimatorController(std::string name) : EngineObject(std::move(name)) {}
  std::vector<AnimatorControllerLayer> layers{AnimatorControllerLayer{}};
  std::vector<AnimatorControllerParameter> parameters;
  // A state on layer 0 (the first added is the default).
  AnimatorControllerState& AddState(std::string name, std::shared_ptr<AnimationClip> clip, float speed = 1.0f);
  AnimatorControllerState* State(std::string_view name, int layer = 0);
  // Every clip its states play, each once, in layer and state order.
  std::vector<std::shared_ptr<AnimationClip>> animationClips() const;
  void AddParameter(std::string name, AnimatorParameterType type);
};

class Animator final : public Behaviour {
  PLAT_COMPONENT(Animator, Behaviour, "Platform.Animator")

 public:
  static void Reflect(TypeBuilder<Animator>& t);
  Animator() = default;
  // A copy shares the controller and starts again from the default states.
  Animator(const Animator& o) : Behaviour(o), speed(o.speed), controller_(o.controller_) {}
  ~Animator() override;

  float speed = 1.0f;

  void SetController(std::shared_ptr<AnimatorController> c);
  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  bool hasController() const { return bool(controller_); }
  int layerCount() const;

  // Switches layer `layer` to `stateName` at `normalizedTime` (negative: keep the time when it is
  // already the current state, else 0). An unknown state is logged and nothing changes.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = -1.0f);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;

  void SetFloat(const std::string& name, float v);
  void SetInteger(const std::string& name, int v);
  void SetBool(const std::string& name, bool v);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool GetBool(const std::string& name) const;

  // Advances by `dt` seconds (what the frame does with its delta time).
  void Advance(float dt);
  void Rebind();

  void OnEnable() override;
  void Update() override;

 private:
  struct LayerState {
    const AnimatorControllerState* state = nullptr;
    float time = 0.0f;
    bool entered = false;
  };
  struct Param {
    AnimatorParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  void Init();
  void Enter(int layer, const AnimatorControllerState* s, float normalizedTime);
  void Exit(int layer);
  std::vector<StateMachineBehaviour*>& BehavioursOf(const AnimatorControllerState* s);
  AnimatorStateInfo Info(int layer) const;
  bool Holds(const AnimatorCondition& c) const;
  Param* FindParam(std::string_view name, AnimatorParameterType type, bool log);
  const Param* FindParam(std::string_view name) const;

  std::shared_ptr<AnimatorController> controller_;
  std::vector<LayerState> layers_;
  std::map<std::string, Param, std::less<>> params_;
  std::map<const AnimatorControllerState*, std::vector<std::unique_ptr<StateMachineBehaviour>>> owned_;
  std::map<const AnimatorControllerState*, std::vector<StateMachineBehaviour*>> views_;
  bool initialised_ = false;
};

}  // namespace plat
