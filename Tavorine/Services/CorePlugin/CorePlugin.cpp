/*
 * Supplies the framework's default services: the constructor hands the fixed plug-in name to the
 * base, and OnAddModule creates one shared instance for each service interface.
 */
#include "Tavorine/Services/CorePlugin/CorePlugin.h"

#include "Tavorine/Core/Input/InputManager.h"
#include "Tavorine/Core/Log/LogService.h"
#include "Tavorine/Services/Assets/AddressAssetService.h"
#include "Tavorine/Services/Audio/AudioService.h"
#include "Tavorine/Services/Data/Module/DataServiceSQLite.h"
#include "Tavorine/Services/Net/Service/NetService.h"
#include "Tavorine/Services/UI/UIManager.h"

namespace Tavorine {

void CorePlugin::Reflect(plat::TypeBuilder<CorePlugin>& t) { t.Constructor<>(); }

CorePlugin::CorePlugin() : Plugin(std::string(kName)) {}

// Swapping an implementation means changing only the make_shared type, as the interface stays the
// key. Moving a line changes the order of the passes.
void CorePlugin::OnAddModule() {
  AddModule<ILogService>(std::make_shared<LogService>());
  AddModule<INetServcice>(std::make_shared<NetService>());
  AddModule<IAssetService>(std::make_shared<AddressAssetService>());
  AddModule<IAudioService>(std::make_shared<AudioService>());
  AddModule<IUIManager>(std::make_shared<UIManager>());
  AddModule<IInputManager>(std::make_shared<InputManager>());
  AddModule<IDataService>(std::make_shared<DataServiceSQLite>());
}

}  // namespace Tavorine
