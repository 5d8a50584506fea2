#pragma once
// The network service: creates the game-rules module's TCP clients and pumps them once a frame.
// The module calls it by name, so the spelling of the interface and of `reciveEvent` stays.
#include <memory>

#include "Tavorine/Core/Plugin/IModule.h"
#include "Tavorine/Core/Types/INetClient.h"
#include "Tavorine/Core/Types/NetEvent.h"
#include "Tavorine/Core/Types/NetPackInfo.h"

namespace Tavorine {

class INetServcice : public virtual IModule {
  PLAT_INTERFACE(INetServcice, "Tavorine.INetServcice")

 public:
  // A new client, kept by the service for good. protocolResolver: the module's frame splitter
  // (it runs on a socket thread); none takes the 2-byte big-endian length frames.
  virtual std::shared_ptr<INetClient> CreateClient(NetConnectEvent connectEvent, NetReceiveEvent reciveEvent,
                                                   ProtocolResolverDelegate protocolResolver = nullptr) = 0;
};

}  // namespace Tavorine
