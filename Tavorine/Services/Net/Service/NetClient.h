#pragma once
// A client of the network service: one NetworkManager, the splitter chosen at creation and the
// module's two callbacks, which the manager's reports are turned into.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "Platform/Runtime/Object.h"
#include "Tavorine/Core/Types/INetClient.h"
#include "Tavorine/Core/Types/NetEvent.h"
#include "Tavorine/Services/Net/Session/IProtocolResolver.h"
#include "Tavorine/Services/Net/Session/NetworkManager.h"

namespace Tavorine {

class NetClient final : public plat::Object, public INetClient {
  PLAT_TYPE(NetClient, plat::Object, "Tavorine.NetClient")

 public:
  static void Reflect(plat::TypeBuilder<NetClient>& t);

  // Either callback may be empty: its reports are dropped (a failed reconnection still leaves
  // the manager in NONE).
  NetClient(NetConnectEvent connectEvent, NetReceiveEvent reciveEvent,
            std::shared_ptr<IProtocolResolver> protocolResolver);
  ~NetClient() override;
  NetClient(const NetClient&) = delete;
  NetClient& operator=(const NetClient&) = delete;

  void Connect(const std::string& host, int port) override;
  void Disconnect() override;
  void Reconnect() override;
  void Send(std::span<const std::uint8_t> packet) override;
  void Send(const Packet& packet) { Send(std::span<const std::uint8_t>(packet)); }
  // The per-frame pass; callback errors propagate.
  void Update();

  NetworkManager& networkManager() { return networkManager_; }
  const std::shared_ptr<IProtocolResolver>& protocolResolver() const { return protocolResolver_; }

 private:
  void Report(NetEvent e, std::int32_t code) const;

  NetConnectEvent connectEvent_;
  NetReceiveEvent reciveEvent_;
  std::shared_ptr<IProtocolResolver> protocolResolver_;
  // Last: destroyed first, so no report reaches the callbacks while they go.
  NetworkManager networkManager_;
};

}  // namespace Tavorine
