#pragma once
// The data service (configuration tables). Its operations belong to its module.
#include "Tavorine/Core/IModule.h"

namespace Tavorine {

class IDataService : public virtual IModule {
  PLAT_INTERFACE(IDataService, "Tavorine.IDataService")
};

}  // namespace Tavorine
