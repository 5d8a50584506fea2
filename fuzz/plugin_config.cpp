// The plug-in configuration ("Plugin.xml" and --plugin-config): what it names is registered,
// or it is refused with PluginConfigError or a class error; the framework shuts down cleanly.
#include "FuzzSupport.h"
#include "Platform/Runtime/Errors.h"
#include "Tavorine/Core/Plugin/PluginConfig.h"
#include "Tavorine/Core/Plugin/PluginManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  auto manager = Tavorine::PluginManager::Instance();
  try {
    Tavorine::PluginConfig::Register(fuzz::Text(data, size), *manager, [] { return 0.0f; });
  } catch (const Tavorine::PluginConfigError&) {
  } catch (const plat::TypeLoadError&) {
  } catch (const plat::InvalidCastError&) {
  } catch (const plat::DuplicateKeyError&) {
  }
  manager->BeforeShut();
  manager->Shut();
  return 0;
}
