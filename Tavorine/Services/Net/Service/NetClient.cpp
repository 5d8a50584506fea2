#include "Tavorine/Services/Net/Service/NetClient.h"

namespace Tavorine {

void NetClient::Reflect(plat::TypeBuilder<NetClient>& t) {
  t.Implements<INetClient>();
  // The operations are reached through Tavorine.INetClient (NetByName.cpp).
}

NetClient::NetClient(NetConnectEvent connectEvent, NetReceiveEvent reciveEvent,
                     std::shared_ptr<IProtocolResolver> protocolResolver)
    : connectEvent_(std::move(connectEvent)),
      reciveEvent_(std::move(reciveEvent)),
      mProtocolResolver(std::move(protocolResolver)) {
  // The lists belong to the manager this client owns, so `this` outlives every registration.
  if (reciveEvent_) mNetworkManager.mReceiveEventCallback.Add([this](const Packet& p) { reciveEvent_(p); });
  mNetworkManager.mConnectCompleteEvent.Add([this](std::int32_t c) { Report(NetEvent::ConnectComplete, c); });
  mNetworkManager.mDisconnectedCompleteEvent.Add(
      [this](std::int32_t c) { Report(NetEvent::DisconnectedComplete, c); });
  mNetworkManager.mConnectFailEvent.Add([this](std::int32_t c) { Report(NetEvent::ConnectFail, c); });
  mNetworkManager.mReconnectFailEvent.Add([this](std::int32_t c) {
    mNetworkManager.SwitchStateHandle(NETWORK_STATE::NONE);
    Report(NetEvent::ReconnectFail, c);
  });
}

NetClient::~NetClient() = default;

void NetClient::Report(NetEvent e, std::int32_t code) const {
  if (connectEvent_) connectEvent_(e, code);
}

void NetClient::Connect(const std::string& host, int port) { mNetworkManager.Connect(host, port, mProtocolResolver); }
void NetClient::Disconnect() { mNetworkManager.Disconnect(); }
void NetClient::Reconnect() { mNetworkManager.Reconnect(); }
void NetClient::Send(std::span<const std::uint8_t> packet) { mNetworkManager.Send(packet); }
void NetClient::Update() { mNetworkManager.Update(); }

}  // namespace Tavorine
