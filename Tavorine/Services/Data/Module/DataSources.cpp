#include "Tavorine/Services/Data/Module/DataSources.h"

#include <string_view>

#include "Tavorine/Core/FileUtils.h"

namespace Tavorine {

// The asset module's LoadFile does the same lookup; this stands in for it until the asset
// service offers it.
FileLoader PackagedFileLoader() {
  return [](const std::string& path, bool readHotfix) {
    std::string file = readHotfix ? FileUtils::ResolveHotfixPath(path) : path;
    constexpr std::string_view kScheme = "file://";
    if (file.starts_with(kScheme)) file.erase(0, kScheme.size());
    return ReadWholeFile(file);
  };
}

// The type registry's creators: until the hot-fix service can create objects, these also make
// the game-rules module's types that registered one.
Instantiator HostInstantiator() { return DefaultInstantiate; }

}  // namespace Tavorine
