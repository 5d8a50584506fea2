#pragma once
// The default plug-in: the framework entry registers it when its plug-in configuration switch is
// off, and "Plugin.xml" may name it as a plug-in. It installs one module per framework service,
// keyed by the service's interface, in this order (which is also the order of every pass):
// logging, network, assets (content catalog), sound, windows, input, configuration tables
// (encrypted SQLite). The hot-fix host, the bundle asset module and the other data modules come
// only from the plug-in configuration.
#include "Tavorine/Core/Plugin/Plugin.h"

namespace Tavorine {

class CorePlugin : public Plugin {
  PLAT_TYPE(CorePlugin, Plugin, "Tavorine.CorePlugin")

 public:
  static void Reflect(plat::TypeBuilder<CorePlugin>& t);
  static constexpr std::string_view kName = "CorePlugin";

  CorePlugin();

  void OnAddModule() override;
};

}  // namespace Tavorine
