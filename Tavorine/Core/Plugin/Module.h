#pragma once
// Base of every service module. A module whose set-up ends later (after a file, a catalog or
// another module) overrides Init and calls OnInitialized at that moment:
//
//   class AudioService : public Module, public IAudioService {
//     PLAT_TYPE(AudioService, Module, "Tavorine.AudioService")
//    public:
//     static void Reflect(plat::TypeBuilder<AudioService>& t) { t.Implements<IAudioService>(); }
//     void Init() override { data_->WaitInitAsync([this] { Load(); OnInitialized(); }); }
//   };
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Base/Lifetime.h"
#include "Tavorine/Core/Plugin/IModule.h"
#include "Tavorine/Core/Plugin/IPluginManager.h"

namespace Tavorine {

class Module : public plat::Object, public virtual IModule {
  PLAT_TYPE(Module, plat::Object, "Tavorine.Module")

 public:
  static void Reflect(plat::TypeBuilder<Module>& t);

  // Takes the current manager (PluginManager::Instance, which makes one when there is none).
  Module();
  ~Module() override;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  bool Initialized() override { return isInitialized_; }
  void BeforeInit() override {}
  // Completes at once.
  void Init() override { OnInitialized(); }
  // Appends the callback; when already initialised also calls it now. It stays in the list, so a
  // later completion calls it again.
  void WaitInitAsync(Action complete) override;
  void AfterInit() override {}
  void Update() override {}
  void LateUpdate() override {}
  void BeforeShut() override {}
  // Clears the initialised flag; the callbacks stay.
  void Shut() override { isInitialized_ = false; }

  // Marks the module complete and fires its callbacks in the order they were added.
  void OnInitialized();

 protected:
  // The manager that was current at construction. Not owning: the manager owns its modules, and
  // after its shut-down nothing holds it, so a module kept past it finds it expired.
  std::weak_ptr<IPluginManager> pluginManager_;
  bool isInitialized_ = false;
  std::int32_t loadedCount_ = 0;  // completions counted; only Plugin uses it
  std::vector<Action> completeAction_;

  // A handle that tests empty once this module is destroyed (for callbacks that may outlive it).
  template <class T>
  plat::Weak<T> WeakSelf(T* self) const {
    return plat::Weak<T>(self, life_.Token());
  }

 private:
  plat::Lifetime life_;
};

}  // namespace Tavorine
