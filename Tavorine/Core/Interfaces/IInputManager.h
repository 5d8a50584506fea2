#pragma once
// The input module. Its operations belong to its module.
#include "Tavorine/Core/IModule.h"

namespace Tavorine {

class IInputManager : public virtual IModule {
  PLAT_INTERFACE(IInputManager, "Tavorine.IInputManager")
};

}  // namespace Tavorine
