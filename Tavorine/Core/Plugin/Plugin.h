#pragma once
// A named container of modules in registration order. A plug-in adds its modules in OnAddModule,
// which runs when the manager registers (installs) it:
//
//   class ClientPlugin : public Plugin {
//     PLAT_TYPE(ClientPlugin, Plugin, "Client.ClientPlugin")
//    public:
//     ClientPlugin() : Plugin("ClientPlugin") {}
//     void OnAddModule() override { AddModule<IFlyService>(std::make_shared<FlyService>()); }
//   };
//
// Lifecycle passes go to its modules in list order, the frame passes only to initialised ones.
// Loops read the list's length at every step, so a module added during a pass is reached in it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Tavorine/Core/Plugin/IPlugin.h"
#include "Tavorine/Core/Plugin/Module.h"
#include "Tavorine/Core/Plugin/ModuleKey.h"
#include "Tavorine/Core/Containers/StringMap.h"

namespace Tavorine {

class Plugin : public Module, public virtual IPlugin {
  PLAT_TYPE(Plugin, Module, "Tavorine.Plugin")

 public:
  static void Reflect(plat::TypeBuilder<Plugin>& t);

  explicit Plugin(std::string name);

  void BeforeInit() override;
  // Completes at once without modules; otherwise when the completions of its modules, counted
  // by firings, equal the number of its keys.
  void Init() override;
  void AfterInit() override;
  void Update() override;
  void LateUpdate() override;
  void BeforeShut() override;
  void Shut() override;

  std::string GetPluginName() override { return name_; }
  // Adds the plug-in's modules; empty here.
  virtual void OnAddModule() {}

  void Install() final { OnAddModule(); }
  // Removes its keys from the manager and forgets its modules (without shutting them down).
  void Uninstall() final;

  // Registers with the manager first (plat::DuplicateKeyError there leaves this plug-in as it
  // was), then adds to the map and the end of the list.
  void AddModule(std::string name, std::shared_ptr<IModule> module);
  template <class T>
  void AddModule(std::shared_ptr<IModule> module) {
    AddModule(ModuleKey<T>(), std::move(module));
  }
  // When this plug-in holds T's key: removes it from the manager, the map and the list.
  template <class T>
  void RemoveModule() {
    RemoveModule(ModuleKey<T>());
  }
  void RemoveModule(std::string_view name);

  std::size_t ModuleCount() const { return moduleList_.size(); }

 protected:
  std::string name_;
  StringMap<std::shared_ptr<IModule>> modules_;
  std::vector<std::shared_ptr<IModule>> moduleList_;

 private:
  std::shared_ptr<IPluginManager> Manager() const;
  // The frame passes call modules through plain pointers (no reference counting per module).
  // A module taken out of the list while a pass runs is kept here until the outermost pass
  // ends, so the module being called is never destroyed under its own call.
  struct Pass;
  void Retire(std::shared_ptr<IModule> m);
  int passes_ = 0;
  std::vector<std::shared_ptr<IModule>> retired_;
  // moduleList_'s entries seen as Module (null for other modules), index for index: calls through
  // Module* need no virtual-base adjustment. An entry is used only while it still names the
  // list's module at that index.
  struct AsModule {
    const IModule* entry;
    Module* module;
  };
  std::vector<AsModule> asModule_;
  template <class Call>
  void EachInitialized(Call call);
};

}  // namespace Tavorine
