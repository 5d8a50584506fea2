#pragma once
// The registry of plug-ins (by name) and modules (by key). See PluginManager.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Runtime/Errors.h"
#include "Tavorine/Core/Plugin/IModule.h"
#include "Tavorine/Core/Plugin/IPlugin.h"
#include "Tavorine/Core/Plugin/ModuleKey.h"

namespace Tavorine {

class IPluginManager : public virtual IModule {
  PLAT_INTERFACE(IPluginManager, "Tavorine.IPluginManager")

 public:
  // The module under T's key as a T; null when none is registered; plat::InvalidCastError when
  // the module under that key is not a T.
  template <class T>
  std::shared_ptr<T> FindModule() {
    std::shared_ptr<IModule> m = FindModule(ModuleKey<T>());
    if (!m) return nullptr;
    std::shared_ptr<T> t = std::dynamic_pointer_cast<T>(m);
    if (!t) throw plat::InvalidCastError("the module registered under " + ModuleKey<T>() + " is not a " +
                                         ModuleKey<T>());
    return t;
  }
  // Null when nothing is registered under the name.
  virtual std::shared_ptr<IModule> FindModule(std::string_view strModuleName) = 0;

  // plat::DuplicateKeyError when the name is taken (nothing is installed); then installs it.
  virtual void Registered(std::shared_ptr<IPlugin> plugin) = 0;
  // Removes the name (nothing when absent), then uninstalls the plug-in.
  virtual void UnRegistered(const std::shared_ptr<IPlugin>& plugin) = 0;
  // plat::DuplicateKeyError when the name is taken.
  virtual void AddModule(std::string strModuleName, std::shared_ptr<IModule> pModule) = 0;
  // Nothing when absent. The owning plug-in keeps the module in its own list.
  virtual void RemoveModule(std::string_view strModuleName) = 0;
  template <class T>
  void RemoveModule() {
    RemoveModule(ModuleKey<T>());
  }

  // Wall-clock milliseconds taken at Init and at the start of the last Update.
  virtual std::int64_t GetInitTime() = 0;
  virtual std::int64_t GetNowTime() = 0;
};

}  // namespace Tavorine
