#include "Tavorine/Services/Data/Module/DataSources.h"

#include <string_view>

#include "Platform/Runtime/Errors.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"

namespace Tavorine {

// The asset module reads packaged files: the hot-fix copy, the package or the expansion file.
FileLoader PackagedFileLoader() {
  return [](const std::string& path, bool readHotfix) {
    const std::shared_ptr<IAssetService> assets = CoreUtils::assetService();
    if (!assets)
      throw plat::InvalidOperationError("the data module reads " + path + " through the asset module, and none is registered");
    return assets->LoadFile(path, readHotfix);
  };
}

// The type registry's creators: until the hot-fix service can create objects, these also make
// the game-rules module's types that registered one.
Instantiator HostInstantiator() { return DefaultInstantiate; }

}  // namespace Tavorine
