#pragma once
// The window manager. Its operations belong to its module.
#include "Tavorine/Core/IModule.h"

namespace Tavorine {

class IUIManager : public virtual IModule {
  PLAT_INTERFACE(IUIManager, "Tavorine.IUIManager")
};

}  // namespace Tavorine
