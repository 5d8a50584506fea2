/*
 * Carries out connect, reconnect, send and disconnect for the manager's current state. Both kinds
 * of connect build a temporary connector whose handlers report the outcome to the manager. A first
 * connect passes no session, while a reconnect passes the existing TCPSession for reuse. Nothing
 * here switches state directly; the manager does that when it pops a queued event.
 */
#include "Tavorine/Services/Net/Session/NetworkState.h"

#include "Platform/Base/Console.h"
#include "Tavorine/Services/Net/Session/NetworkManager.h"
#include "Tavorine/Services/Net/Session/TCPConnector.h"

namespace Tavorine {

NetworkStateBase::NetworkStateBase(std::string host, int port, std::shared_ptr<IProtocolResolver> protocolResolver,
                                   std::shared_ptr<IClientSession> clientSession)
    : host_(std::move(host)),
      port_(port),
      procotolResolver_(std::move(protocolResolver)),
      clientSession_(std::move(clientSession)) {}

void NetworkStateBase::ReconnectSession() {
  if (!networkManager_ || !clientSession_) return;
  NetworkManager* m = networkManager_;
  TCPConnector connector(m->io(), m->connectorHooks());
  // Captures the manager and not this state, so the handler does not depend on which state object
  // is current.
  connector.connectHandler([m](const std::shared_ptr<TCPSession>& s) { m->OnReconnectComplete(s); });
  connector.failHandler([m](std::int32_t code) { m->OnReconnectFail(code); });
  connector.Connect(host_, port_, procotolResolver_, clientSession_->TcpSession());
}

void NetworkNoneState::Connect(const std::string& host, int port, std::shared_ptr<IProtocolResolver> r) {
  if (!networkManager_) return;
  NetworkManager* m = networkManager_;
  // Must come before the attempt: on success the manager gives its stored splitter to the new
  // client session, and later states copy the stored address for reconnecting.
  m->SettingConnector(host, port, r);
  TCPConnector connector(m->io(), m->connectorHooks());
  connector.connectHandler([m](const std::shared_ptr<TCPSession>& s) { m->OnConnnectComplete(s); });
  connector.failHandler([m](std::int32_t code) { m->OnConnectFail(code); });
  connector.Connect(host, port, std::move(r), nullptr);
}

void NetworkNoneState::Send(std::span<const std::uint8_t>) { plat::Console::Info("断网了不能发包"); }

void NetworkConnectedState::Enter(NetworkManager& networkManager) {
  // Sets the manager before any callback runs; a callback that reconnects at once would otherwise
  // find it null and do nothing.
  NetworkStateBase::Enter(networkManager);
  networkManager.OnConnectEventFire();
}

void NetworkConnectedState::Disconnect() {
  if (clientSession_) clientSession_->Disconnect();
}

void NetworkConnectedState::Reconnect() {
  // The manager's Reconnect normally disconnects and leaves this state first. This covers the case
  // where its single-event Update popped something else and the state stayed connected.
  if (clientSession_) clientSession_->Disconnect();
  ReconnectSession();
}

void NetworkConnectedState::Send(std::span<const std::uint8_t> packet) {
  if (clientSession_) clientSession_->Send(packet);
}

void NetworkDisconnectedState::Enter(NetworkManager& networkManager) {
  NetworkStateBase::Enter(networkManager);
  networkManager.OnDisconnectEventFire();
}

void NetworkDisconnectedState::Send(std::span<const std::uint8_t>) { plat::Console::Info("断网下不能发包"); }

}  // namespace Tavorine
