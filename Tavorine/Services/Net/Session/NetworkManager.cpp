#include "Tavorine/Services/Net/Session/NetworkManager.h"

#include "Platform/Base/Console.h"
#include "Tavorine/Services/Net/Session/ClientSession.h"

namespace Tavorine {

NetworkManager::NetworkManager(NetIo& io) : io_(io) {}

NetworkManager::~NetworkManager() {
  // Closing the session first lets its late completions find the queue gone.
  mNetworkState.reset();
  mClientSession.reset();
}

void NetworkManager::Connect(const std::string& host, int port, std::shared_ptr<IProtocolResolver> r) {
  SwitchStateHandle(NETWORK_STATE::NONE);
  if (auto s = mNetworkState) s->Connect(host, port, std::move(r));
}

void NetworkManager::Disconnect() {
  auto s = mNetworkState;
  if (!s) return;
  plat::Console::Info(std::string("网络断开 :") + s->FullName());
  s->Disconnect();
}

void NetworkManager::Reconnect() {
  if (!mNetworkState) return;
  if (mTCPState == NETWORK_STATE::CONNECT) {
    // Take the DISCONNECT that the disconnection queued, so Disconnected is entered first.
    Disconnect();
    Update();
  }
  auto s = mNetworkState;
  plat::Console::Info(std::string("网络重连 :") + s->FullName());
  s->Reconnect();
}

void NetworkManager::Send(std::span<const std::uint8_t> packet) {
  if (auto s = mNetworkState) s->Send(packet);
}

void NetworkManager::Update() {
  const std::shared_ptr<NetworkSyncQueue> q = mNetworkSyncQueue;
  if (!q) return;
  if (q->HasNetworkStateEvent())
    if (auto e = q->PopNetworkStateEvent()) SwitchStateHandle(*e);
  // A callback that connects anew drops this queue; its packets belong to the old connection.
  // Packets are handed over in place: no copy, and their storage goes back to the socket side.
  for (int taken = 0; taken < TCPCommon::PACKET_PROCESS_PERFRAME && q == mNetworkSyncQueue &&
                      q->TakeReceivePacket([this](const Packet& p) { OnReceive(p); });
       ++taken) {
  }
  if (auto cs = mClientSession) cs->Update();
}

void NetworkManager::SwitchStateHandle(NETWORK_STATE state) {
  if (state == mTCPState) return;
  plat::Console::Info(std::string("切换网络处理方式:") + TCPCommon::StateName(state));
  mTCPState = state;
  std::shared_ptr<INetworkState> s;
  switch (state) {
    case NETWORK_STATE::CONNECT:
      s = std::make_shared<NetworkConnectedState>(mIp, mPort, mProtocolResolver, mClientSession);
      break;
    case NETWORK_STATE::DISCONNECT:
      s = std::make_shared<NetworkDisconnectedState>(mIp, mPort, mProtocolResolver, mClientSession);
      break;
    case NETWORK_STATE::NONE:
      s = std::make_shared<NetworkNoneState>(mIp, mPort, mProtocolResolver, mClientSession);
      break;
  }
  mNetworkState = s;
  s->Enter(*this);
}

void NetworkManager::SettingConnector(const std::string& host, int port, std::shared_ptr<IProtocolResolver> r) {
  mIp = host;
  mPort = port;
  mProtocolResolver = std::move(r);
}

void NetworkManager::OnConnnectComplete(const std::shared_ptr<TCPSession>& tcpSession) {
  auto q = std::make_shared<NetworkSyncQueue>();
  mClientSession = ClientSession::Create(tcpSession, q, mProtocolResolver);
  mNetworkSyncQueue = std::move(q);
}

void NetworkManager::OnConnectFail(std::int32_t errorCode) { mConnectFailEvent.Raise(errorCode); }
void NetworkManager::OnReconnectComplete(const std::shared_ptr<TCPSession>&) {}
void NetworkManager::OnReconnectFail(std::int32_t errorCode) { mReconnectFailEvent.Raise(errorCode); }
void NetworkManager::OnConnectEventFire() { mConnectCompleteEvent.Raise(0); }
void NetworkManager::OnDisconnectEventFire() { mDisconnectedCompleteEvent.Raise(0); }
void NetworkManager::OnReceive(const Packet& packet) { mReceiveEventCallback.Raise(packet); }

}  // namespace Tavorine
