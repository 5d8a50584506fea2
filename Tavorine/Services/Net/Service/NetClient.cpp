/*
 * Turns the manager's separate event lists into the two callbacks given at creation. The
 * constructor registers the handlers, and the connection events all pass through Report with their
 * code. The operations forward to the manager, which receives the splitter on each Connect.
 */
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
      protocolResolver_(std::move(protocolResolver)) {
  // The lists belong to the manager this client owns, so `this` outlives every registration.
  if (reciveEvent_) networkManager_.receiveEventCallback_.Add([this](const Packet& p) { reciveEvent_(p); });
  networkManager_.connectCompleteEvent_.Add([this](std::int32_t c) { Report(NetEvent::ConnectComplete, c); });
  networkManager_.disconnectedCompleteEvent_.Add(
      [this](std::int32_t c) { Report(NetEvent::DisconnectedComplete, c); });
  networkManager_.connectFailEvent_.Add([this](std::int32_t c) { Report(NetEvent::ConnectFail, c); });
  networkManager_.reconnectFailEvent_.Add([this](std::int32_t c) {
    // The state changes before the report, so a callback that starts a new connection does not
    // have its state reset to NONE afterwards.
    networkManager_.SwitchStateHandle(NETWORK_STATE::NONE);
    Report(NetEvent::ReconnectFail, c);
  });
}

NetClient::~NetClient() = default;

void NetClient::Report(NetEvent e, std::int32_t code) const {
  // Calling an empty std::function would throw, hence the test.
  if (connectEvent_) connectEvent_(e, code);
}

void NetClient::Connect(const std::string& host, int port) { networkManager_.Connect(host, port, protocolResolver_); }
void NetClient::Disconnect() { networkManager_.Disconnect(); }
void NetClient::Reconnect() { networkManager_.Reconnect(); }
void NetClient::Send(std::span<const std::uint8_t> packet) { networkManager_.Send(packet); }
void NetClient::Update() { networkManager_.Update(); }

}  // namespace Tavorine
