#pragma once
// The network service (client connections, framing, RPC). Its operations belong to its module.
#include "Tavorine/Core/IModule.h"

namespace Tavorine {

class INetServcice : public virtual IModule {
  PLAT_INTERFACE(INetServcice, "Tavorine.INetServcice")
};

}  // namespace Tavorine
