#pragma once
// The network module behind Tavorine.INetServcice. It keeps every client it created, in creation
// order, and once a frame runs each client's pass on the main thread. A failing callback of the
// game-rules module is logged there and the pass goes on with the next client.
#include <memory>
#include <vector>

#include "Tavorine/Core/Interfaces/INetServcice.h"
#include "Tavorine/Core/Plugin/Module.h"
#include "Tavorine/Services/Net/Service/NetClient.h"

namespace Tavorine {

class NetService : public Module, public INetServcice {
  PLAT_TYPE(NetService, Module, "Tavorine.NetService")

 public:
  static void Reflect(plat::TypeBuilder<NetService>& t);

  NetService();
  ~NetService() override;

  std::shared_ptr<INetClient> CreateClient(NetConnectEvent connectEvent, NetReceiveEvent reciveEvent,
                                           ProtocolResolverDelegate protocolResolver = nullptr) override;

  // Each client's pass, by index: a client created during the pass is pumped in it too.
  void Update() override;

  const std::vector<std::shared_ptr<NetClient>>& netClients() const { return netClients_; }

 private:
  std::vector<std::shared_ptr<NetClient>> netClients_;
};

}  // namespace Tavorine
