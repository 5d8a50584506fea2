#include "Tavorine/Services/Net/Session/NetworkManager.h"

#include "Platform/Base/Console.h"
#include "Tavorine/Services/Net/Session/ClientSession.h"

namespace Tavorine {

NetworkManager::NetworkManager(NetIo& io) : io_(io) {}

NetworkManager::~NetworkManager() {
  // Closing the session first lets its late completions find the queue gone.
  networkState_.reset();
  clientSession_.reset();
}

void NetworkManager::Connect(const std::string& host, int port, std::shared_ptr<IProtocolResolver> r) {
  SwitchStateHandle(NETWORK_STATE::NONE);
  if (auto s = networkState_) s->Connect(host, port, std::move(r));
}

void NetworkManager::Disconnect() {
  auto s = networkState_;
  if (!s) return;
  plat::Console::Info(std::string("网络断开 :") + s->FullName());
  s->Disconnect();
}

void NetworkManager::Reconnect() {
  if (!networkState_) return;
  if (tcpState_ == NETWORK_STATE::CONNECT) {
    // Take the DISCONNECT that the disconnection queued, so Disconnected is entered first.
    Disconnect();
    Update();
  }
  auto s = networkState_;
  plat::Console::Info(std::string("网络重连 :") + s->FullName());
  s->Reconnect();
}

void NetworkManager::Send(std::span<const std::uint8_t> packet) {
  if (auto s = networkState_) s->Send(packet);
}

void NetworkManager::Update() {
  NetworkSyncQueue* const q = networkSyncQueue_.get();
  if (!q) return;
  // A queue replaced during the pass stays alive until the outermost pass ends.
  struct Pass {
    NetworkManager& m;
    ~Pass() {
      if (--m.passDepth_ == 0) m.retiredQueues_.clear();
    }
  } pass{*this};
  ++passDepth_;
  if (q->HasNetworkStateEvent())
    if (auto e = q->PopNetworkStateEvent()) SwitchStateHandle(*e);
  // A callback that connects anew drops this queue; its packets belong to the old connection.
  // Packets are handed over in place: no copy, and their storage goes back to the socket side.
  for (int taken = 0; taken < TCPCommon::PACKET_PROCESS_PERFRAME && q == networkSyncQueue_.get() &&
                      q->TakeReceivePacket([this](const Packet& p) { receiveEventCallback_.Raise(receiveSnapshot_, p); });
       ++taken) {
  }
  // The client session's Update reaches no callback, so it cannot be replaced while it runs.
  if (clientSession_) clientSession_->Update();
}

void NetworkManager::SwitchStateHandle(NETWORK_STATE state) {
  if (state == tcpState_) return;
  plat::Console::Info(std::string("切换网络处理方式:") + TCPCommon::StateName(state));
  tcpState_ = state;
  std::shared_ptr<INetworkState> s;
  switch (state) {
    case NETWORK_STATE::CONNECT:
      s = std::make_shared<NetworkConnectedState>(ip_, port_, protocolResolver_, clientSession_);
      break;
    case NETWORK_STATE::DISCONNECT:
      s = std::make_shared<NetworkDisconnectedState>(ip_, port_, protocolResolver_, clientSession_);
      break;
    case NETWORK_STATE::NONE:
      s = std::make_shared<NetworkNoneState>(ip_, port_, protocolResolver_, clientSession_);
      break;
  }
  networkState_ = s;
  s->Enter(*this);
}

void NetworkManager::SettingConnector(const std::string& host, int port, std::shared_ptr<IProtocolResolver> r) {
  ip_ = host;
  port_ = port;
  protocolResolver_ = std::move(r);
}

void NetworkManager::OnConnnectComplete(const std::shared_ptr<TCPSession>& tcpSession) {
  auto q = std::make_shared<NetworkSyncQueue>();
  if (passDepth_ > 0 && networkSyncQueue_) retiredQueues_.push_back(std::move(networkSyncQueue_));
  clientSession_ = ClientSession::Create(tcpSession, q, protocolResolver_);
  networkSyncQueue_ = std::move(q);
}

void NetworkManager::OnConnectFail(std::int32_t errorCode) { connectFailEvent_.Raise(errorCode); }
void NetworkManager::OnReconnectComplete(const std::shared_ptr<TCPSession>&) {}
void NetworkManager::OnReconnectFail(std::int32_t errorCode) { reconnectFailEvent_.Raise(errorCode); }
void NetworkManager::OnConnectEventFire() { connectCompleteEvent_.Raise(0); }
void NetworkManager::OnDisconnectEventFire() { disconnectedCompleteEvent_.Raise(0); }
void NetworkManager::OnReceive(const Packet& packet) { receiveEventCallback_.Raise(packet); }

}  // namespace Tavorine
