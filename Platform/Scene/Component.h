#pragma once
// Components: the behaviour attached to a game object, called by the frame loop.
//
// Lifecycle, per component: Awake once, when its object is first active in a loaded scene (for a
// loaded scene or a cloned tree: after the whole tree exists); OnEnable each time it becomes
// active and enabled; Start once, at the beginning of the next frame step; then FixedUpdate,
// Update, LateUpdate and OnGUI every frame while active and enabled; OnDisable when it stops
// being so; OnDestroy at its teardown when Awake ran. A component that becomes active during a
// pass joins from the next pass; a destroyed one is never called again. A throwing callback is
// logged and the frame goes on.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Scene/EngineObject.h"
#include "Platform/Scene/Hooks.h"

namespace plat {

class GameObject;
class Transform;
class Routine;
class CloneMap;
using RoutineId = std::uint64_t;

namespace detail {
struct Runtime;
struct DispatchList;
class LifecycleAccess;
class RoutineScheduler;
class ObjectKey {
  ObjectKey() = default;
  friend class LifecycleAccess;
};
}  // namespace detail

class Component : public EngineObject {
  PLAT_TYPE(Component, EngineObject, "Platform.Component")

 public:
  ~Component() override;

  // Null for a component made by plain construction and never attached.
  GameObject* gameObject() const { return owner_; }
  Transform* transform() const;
  // A component's name is its object's.
  const std::string& name() const override;
  void SetName(std::string name) override;

  bool enabled() const { return enabled_; }
  // Attached, not destroyed, enabled, and its object active in a loaded scene.
  bool isActiveAndEnabled() const { return live_ && !IsDestroyed(); }

  template <class T>
  T* GetComponent() const;
  // Calls OnMessage on every component of the object (see GameObject::SendMessage).
  bool SendMessage(std::string_view message, bool requireReceiver = false) const;

  // Routines run while the object is active; deactivating or destroying it stops them. The first
  // step runs inside this call. Returns 0 (and logs) when the object is inactive.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // OnMessage(method) after `delay` seconds of game time (repeating every `rate` seconds).
  void Invoke(std::string method, float delay);
  void InvokeRepeating(std::string method, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;

  // ---- callbacks (public so the runtime can tell from a type which ones it implements) ----
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  // A named message (SendMessage, Invoke, animation events). True when it was handled.
  virtual bool OnMessage(std::string_view /*message*/) { return false; }

  // ---- cloning (Instantiate) ----
  // A copy of this component for a cloned object; PLAT_COMPONENT provides it from the copy
  // constructor. The default throws std::logic_error naming the type.
  virtual std::unique_ptr<Component> CloneComponent() const;
  // After a whole tree was cloned: point references to objects inside the original tree at
  // their clones (map.Map(handle)).
  virtual void RemapReferences(const CloneMap& /*map*/) {}

 protected:
  Component();
  // Copies the enabled flag; the copy is unattached and has its own lifetime.
  Component(const Component& o);
  void SetEnabledFlag(bool on);

  void RequestDestroy(bool immediate) override;
  void RequestTearDown() override;

 private:
  friend class GameObject;
  friend struct detail::Runtime;
  friend struct detail::DispatchList;
  friend class detail::LifecycleAccess;
  friend class detail::RoutineScheduler;

  GameObject* owner_ = nullptr;
  std::int32_t slots_[kHookListCount] = {-1, -1, -1, -1, -1};
  std::uint32_t routines_ = 0;  // live routines owned
  std::uint8_t hooks_ = kAllHooks;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable delivered, OnDisable not yet
  bool started_ = false;
  bool tornDown_ = false;
};

// A component that can be switched on and off.
class Behaviour : public Component {
  PLAT_TYPE(Behaviour, Component, "Platform.Behaviour")

 public:
  Behaviour() = default;
  void SetEnabled(bool on) { SetEnabledFlag(on); }

 protected:
  Behaviour(const Behaviour&) = default;
};

}  // namespace plat

#include "Platform/Scene/GameObject.h"
