#pragma once
// Base of every object the scene runtime owns (game objects, components) and of engine assets.
// Code keeps Weak<T> handles; a handle tests empty from the moment its object is destroyed,
// even though the runtime may keep the memory until the end of the frame.
#include <string>
#include <string_view>

#include "Platform/Base/Lifetime.h"
#include "Platform/Runtime/Object.h"

namespace plat {

namespace detail {
struct Runtime;
}

class EngineObject : public Object {
  PLAT_TYPE(EngineObject, Object, "Platform.Object")

 public:
  ~EngineObject() override;

  virtual const std::string& name() const { return name_; }
  virtual void SetName(std::string name) { name_ = std::move(name); }
  bool IsDestroyed() const { return !life_.Alive(); }
  // "name (Type.Full.Name)", or "null" once destroyed.
  std::string ToString() const override;

  template <class T = EngineObject>
  Weak<T> Handle() {
    T* p = dynamic_cast<T*>(this);
    return p ? Weak<T>(p, life_.Token()) : Weak<T>();
  }
  const std::shared_ptr<bool>& LifetimeToken() const { return life_.Token(); }

  // Deferred to the end of the frame (or after `delaySeconds` of game time). Handles test empty
  // at once; callbacks stop at once; OnDisable and OnDestroy run at the teardown. Null, an
  // already destroyed object, or a second call: nothing happens.
  static void Destroy(EngineObject* obj, float delaySeconds = 0.0f);
  // Tears down now (callbacks included); the memory itself goes at the end of the frame.
  static void DestroyImmediate(EngineObject* obj);
  template <class T>
  static void Destroy(const Weak<T>& h, float delaySeconds = 0.0f) { Destroy(h.get(), delaySeconds); }
  template <class T>
  static void DestroyImmediate(const Weak<T>& h) { DestroyImmediate(h.get()); }

 protected:
  EngineObject() = default;
  explicit EngineObject(std::string name) : name_(std::move(name)) {}
  // A copy is a new object: same name, its own lifetime.
  EngineObject(const EngineObject& o) : Object(o), name_(o.name_) {}
  EngineObject& operator=(const EngineObject&) = delete;

  // Called once, when the object is first destroyed. The default ends the lifetime; the runtime's
  // own objects also unhook themselves and, when `immediate`, tear down at once.
  virtual void RequestDestroy(bool immediate);
  // Later DestroyImmediate of an object already marked by Destroy.
  virtual void RequestTearDown() {}
  void EndLifetime() { life_.End(); }

 private:
  friend struct detail::Runtime;
  std::string name_;
  Lifetime life_;
};

// A handle of `p` (empty for null; tests empty already when p is destroyed).
template <class T>
Weak<T> MakeWeak(T* p) {
  if (!p) return {};
  return Weak<T>(p, static_cast<const EngineObject*>(p)->LifetimeToken());
}

inline void Destroy(EngineObject* obj, float delaySeconds = 0.0f) { EngineObject::Destroy(obj, delaySeconds); }
inline void DestroyImmediate(EngineObject* obj) { EngineObject::DestroyImmediate(obj); }
template <class T>
void Destroy(const Weak<T>& h, float delaySeconds = 0.0f) { EngineObject::Destroy(h.get(), delaySeconds); }
template <class T>
void DestroyImmediate(const Weak<T>& h) { EngineObject::DestroyImmediate(h.get()); }

}  // namespace plat
