// The framework core as the game-rules module reaches it by the interfaces' names: every module's
// lifecycle, the plug-in manager's look-up.
#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Core/Plugin/IModule.h"
#include "Tavorine/Core/Plugin/IPluginManager.h"

namespace Tavorine {

PLAT_EXTEND(IModule, ModuleByName, t) {
  t.Method("Initialized", &IModule::Initialized)
      .Method("WaitInitAsync", &IModule::WaitInitAsync)
      .Names({"complete"});
}

PLAT_EXTEND(IPluginManager, PluginManagerByName, t) {
  t.Implements<IModule>();  // so the lifecycle members are found by this interface's name too
  t.MethodFn("FindModule", [](IPluginManager& pm, const std::string& name) { return pm.FindModule(name); })
      .Names({"strModuleName"});
  t.Method("GetInitTime", &IPluginManager::GetInitTime).Method("GetNowTime", &IPluginManager::GetNowTime);
}

// Called from the implementing class's registration, so this file is linked wherever it is.
bool PluginManagerByNameLinked() { return platExtended_PluginManagerByName; }

}  // namespace Tavorine
