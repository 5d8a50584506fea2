#include "Tavorine/Services/Net/Service/NetService.h"

#include <exception>
#include <string>

#include "Platform/Base/Console.h"
#include "Tavorine/Services/Net/Session/BytesProtocolResolver.h"
#include "Tavorine/Services/Net/Session/ProtocolResolverCallback.h"

namespace Tavorine {

bool NetByNameLinked();

void NetService::Reflect(plat::TypeBuilder<NetService>& t) {
  NetByNameLinked();  // the by-name face of the interface
  t.Implements<INetServcice>();
  t.Constructor<>();
}

NetService::NetService() = default;

NetService::~NetService() = default;

std::shared_ptr<INetClient> NetService::CreateClient(NetConnectEvent connectEvent, NetReceiveEvent reciveEvent,
                                                     ProtocolResolverDelegate protocolResolver) {
  std::shared_ptr<IProtocolResolver> splitter;
  if (protocolResolver)
    splitter = std::make_shared<ProtocolResolverCallback>(std::move(protocolResolver));
  else
    splitter = std::make_shared<BytesProtocolResolver>();
  auto client = std::make_shared<NetClient>(std::move(connectEvent), std::move(reciveEvent), std::move(splitter));
  netClients_.push_back(client);
  return client;
}

void NetService::Update() {
  for (std::size_t i = 0; i < netClients_.size(); ++i) {
    // A copy: a callback may create a client and move the list.
    const std::shared_ptr<NetClient> client = netClients_[i];
    // What the failing callback left unhandled in its queue comes in later passes.
    try {
      client->Update();
    } catch (const std::exception& e) {
      plat::Console::Exception(std::string("NetService: a network callback failed: ") + e.what());
    } catch (...) {
      plat::Console::Exception("NetService: a network callback failed");
    }
  }
}

}  // namespace Tavorine
