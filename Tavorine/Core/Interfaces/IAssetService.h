#pragma once
// The asset service. The rest of its operations belong to its module.
#include <string_view>

#include "Tavorine/Core/IModule.h"

namespace Tavorine {

class IAssetService : public virtual IModule {
  PLAT_INTERFACE(IAssetService, "Tavorine.IAssetService")

 public:
  // The expansion-file path of the main scene's settings (set by the framework entry).
  virtual void SetOBBPath(std::string_view obbPath) = 0;
};

}  // namespace Tavorine
