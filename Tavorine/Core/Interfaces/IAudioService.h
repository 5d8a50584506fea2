#pragma once
// The sound service. Its operations belong to its module.
#include "Tavorine/Core/IModule.h"

namespace Tavorine {

class IAudioService : public virtual IModule {
  PLAT_INTERFACE(IAudioService, "Tavorine.IAudioService")
};

}  // namespace Tavorine
