#include "Tavorine/Services/Net/Session/NetworkState.h"

#include "Platform/Base/Console.h"
#include "Tavorine/Services/Net/Session/NetworkManager.h"
#include "Tavorine/Services/Net/Session/TCPConnector.h"

namespace Tavorine {

NetworkStateBase::NetworkStateBase(std::string host, int port, std::shared_ptr<IProtocolResolver> protocolResolver,
                                   std::shared_ptr<IClientSession> clientSession)
    : mHost(std::move(host)),
      mPort(port),
      mProcotolResolver(std::move(protocolResolver)),
      mClientSession(std::move(clientSession)) {}

void NetworkStateBase::ReconnectSession() {
  if (!mNetworkManager || !mClientSession) return;
  NetworkManager* m = mNetworkManager;
  TCPConnector connector(m->io(), m->connectorHooks());
  connector.connectHandler([m](const std::shared_ptr<TCPSession>& s) { m->OnReconnectComplete(s); });
  connector.failHandler([m](std::int32_t code) { m->OnReconnectFail(code); });
  connector.Connect(mHost, mPort, mProcotolResolver, mClientSession->TcpSession());
}

void NetworkNoneState::Connect(const std::string& host, int port, std::shared_ptr<IProtocolResolver> r) {
  if (!mNetworkManager) return;
  NetworkManager* m = mNetworkManager;
  m->SettingConnector(host, port, r);
  TCPConnector connector(m->io(), m->connectorHooks());
  connector.connectHandler([m](const std::shared_ptr<TCPSession>& s) { m->OnConnnectComplete(s); });
  connector.failHandler([m](std::int32_t code) { m->OnConnectFail(code); });
  connector.Connect(host, port, std::move(r), nullptr);
}

void NetworkNoneState::Send(std::span<const std::uint8_t>) { plat::Console::Info("断网了不能发包"); }

void NetworkConnectedState::Enter(NetworkManager& networkManager) {
  NetworkStateBase::Enter(networkManager);
  networkManager.OnConnectEventFire();
}

void NetworkConnectedState::Disconnect() {
  if (mClientSession) mClientSession->Disconnect();
}

void NetworkConnectedState::Reconnect() {
  if (mClientSession) mClientSession->Disconnect();
  ReconnectSession();
}

void NetworkConnectedState::Send(std::span<const std::uint8_t> packet) {
  if (mClientSession) mClientSession->Send(packet);
}

void NetworkDisconnectedState::Enter(NetworkManager& networkManager) {
  NetworkStateBase::Enter(networkManager);
  networkManager.OnDisconnectEventFire();
}

void NetworkDisconnectedState::Send(std::span<const std::uint8_t>) { plat::Console::Info("断网下不能发包"); }

}  // namespace Tavorine
