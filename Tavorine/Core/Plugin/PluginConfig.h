#pragma once
// The plug-in configuration file "Plugin.xml" (already unscrambled):
//
//   <Config App="Game">                     root of any name; "App" picks the application element
//     <Game>                                (else the root's first child)
//       <Module Name="Tavorine.ILogService" Class="Tavorine.LogService" Assembly=""/>
//       <Plugin Class="Client.ClientPlugin" Assembly=""/>
//     </Game>
//   </Config>
//
// Every child looked at, of the root and of the application element, must be an element; other
// elements of the application element are ignored. Classes are created by full name through the
// runtime's class factory, so a name can only create a registered module or plug-in class.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "Tavorine/Core/Errors.h"
#include "Tavorine/Core/Plugin/IPluginManager.h"

namespace Tavorine {

class PluginConfigError : public detail::ErrorOver<std::runtime_error> {
 public:
  using ErrorOver::ErrorOver;
};

class PluginConfig {
 public:
  static constexpr std::string_view kFileName = "Plugin.xml";
  static constexpr std::string_view kDynamicPlugin = "DynamicPlugin";
  // Read at start-up on the main thread: anything larger is refused rather than parsed.
  static constexpr std::size_t kMaxBytes = 1 << 20;

  // Registers a new plug-in "DynamicPlugin" first, then, in document order, each "Module" into it
  // under its "Name" and each "Plugin" with the manager. `secondsSinceStart` stamps the
  // "module:" console lines. Stops at the first fault: PluginConfigError for the document,
  // plat::TypeLoadError / plat::InvalidCastError for a class, plat::DuplicateKeyError for a
  // name already registered; what was registered before it stays. A document over kMaxBytes is
  // refused before anything is registered.
  static void Register(std::string_view document, IPluginManager& manager,
                       const std::function<float()>& secondsSinceStart);
};

}  // namespace Tavorine
