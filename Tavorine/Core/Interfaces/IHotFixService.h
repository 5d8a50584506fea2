#pragma once
// The hot-fix host: loads the game-rules module and creates its objects. Registered only from
// "Plugin.xml"; with the default plug-in alone there is none. The rest of its operations belong
// to its module.
#include "Tavorine/Core/IModule.h"
#include "Tavorine/Core/Interfaces/HotfixMode.h"

namespace Tavorine {

class IHotFixService : public virtual IModule {
  PLAT_INTERFACE(IHotFixService, "Tavorine.IHotFixService")

 public:
  virtual HotfixMode GetHotfixMode() = 0;
};

}  // namespace Tavorine
