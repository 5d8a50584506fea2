/*
 * Keeps a module's completion state: callbacks gather through WaitInitAsync and fire when
 * OnInitialized marks set-up complete.
 */
#include "Tavorine/Core/Plugin/Module.h"

#include "Tavorine/Core/Plugin/PluginManager.h"

namespace Tavorine {

void Module::Reflect(plat::TypeBuilder<Module>& t) {
  t.Implements<IModule>();
  PLAT_METHOD(t, Initialized);
  PLAT_METHOD(t, BeforeInit);
  PLAT_METHOD(t, Init);
  PLAT_METHOD(t, AfterInit);
  PLAT_METHOD(t, Update);
  PLAT_METHOD(t, LateUpdate);
  PLAT_METHOD(t, BeforeShut);
  PLAT_METHOD(t, Shut);
  t.Method("WaitInitAsync", &Module::WaitInitAsync);
  t.Method("OnInitialized", &Module::OnInitialized);
}

Module::Module() : pluginManager_(PluginManager::Instance()) {}

Module::~Module() = default;

void Module::WaitInitAsync(Action complete) {
  if (!complete) return;
  // Kept even when called at once below, so another OnInitialized fires it again.
  completeAction_.push_back(complete);
  if (isInitialized_) complete();
}

void Module::OnInitialized() {
  // Set before the callbacks run, so one added during firing is called at once although the
  // snapshot lacks it.
  isInitialized_ = true;
  // A snapshot: a callback may add callbacks (or destroy this module's owner) while firing.
  const std::vector<Action> fire = completeAction_;
  for (const Action& a : fire) a();
}

}  // namespace Tavorine
