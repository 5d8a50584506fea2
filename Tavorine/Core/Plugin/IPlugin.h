#pragma once
// A plug-in: a named group of modules, installed when it is registered with the manager.
#include <string>

#include "Tavorine/Core/Plugin/IModule.h"

namespace Tavorine {

class IPlugin : public virtual IModule {
  PLAT_INTERFACE(IPlugin, "Tavorine.IPlugin")

 public:
  // The plug-in's key in the manager.
  virtual std::string GetPluginName() = 0;
  virtual void Install() = 0;
  virtual void Uninstall() = 0;
};

}  // namespace Tavorine
