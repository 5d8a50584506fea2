#pragma once
// Base of the scene managers: one component of type T per scene, found or created on first use.
//
//   class MapManager : public Tavorine::ScenoSingleton<MapManager> {
//     PLAT_COMPONENT(MapManager, Tavorine::ScenoSingleton<MapManager>, "Client.MapManager")
//    public:
//     void Init() override;   // set-up, once it is the instance
//   };
//
// A subclass that overrides Awake, OnDestroy or OnApplicationQuit calls the base's. Main thread
// only.
#include <string>

#include "Platform/Base/Lifetime.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/EngineObject.h"
#include "Platform/Scene/Find.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/SceneManager.h"

namespace Tavorine {

inline constexpr const char* kScenoSingletonHolder = "ScenoSingleton";

template <class T>
class ScenoSingleton : public plat::Behaviour {
 public:
  // The registered instance; else an active T in the loaded scenes (which stays the instance
  // when its own creation runs later); else a new object named after T's full name, carrying a
  // new T, under the active holder object "ScenoSingleton" (made at the scene root when missing).
  static T* Instance() {
    plat::Weak<T>& slot = Slot();
    if (T* t = slot.get()) return t;
    if (T* found = plat::FindObjectOfType<T>()) {
      slot = plat::MakeWeak(found);
      return found;
    }
    plat::GameObject* go = plat::GameObject::Create(T::StaticType().FullName());
    if (!go) return nullptr;
    go->AddComponent<T>();  // its creation makes it the instance and runs Init
    plat::GameObject* holder = plat::GameObject::Find(kScenoSingletonHolder);
    if (!holder) holder = plat::GameObject::Create(kScenoSingletonHolder);
    if (holder) go->transform().SetParent(&holder->transform());
    return slot.get();
  }

  // Set-up, run when the component becomes the instance.
  virtual void Init() {}

  void Awake() override {
    plat::Weak<T>& slot = Slot();
    T* self = static_cast<T*>(this);
    if (T* current = slot.get(); current && current != self) {
      plat::Destroy(this);  // the component only, not its object
      return;
    }
    slot = plat::MakeWeak(self);
    Init();
  }

  void OnDestroy() override {
    plat::Weak<T>& slot = Slot();
    if (slot.RawUnchecked() == static_cast<T*>(this)) slot = nullptr;
  }

  void OnApplicationQuit() override { Slot() = nullptr; }

 protected:
  ScenoSingleton() = default;
  ScenoSingleton(const ScenoSingleton& o) : plat::Behaviour(o) {}

 private:
  static plat::Weak<T>& Slot() {
    static plat::Weak<T> instance;  // a destroyed component tests empty
    return instance;
  }
};

}  // namespace Tavorine
