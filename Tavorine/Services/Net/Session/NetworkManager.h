#pragma once
// The connection state machine of one client: connects, reconnects and sends on the main thread,
// and once a frame (Update) hands the state changes and packets that socket threads queued to the
// registered callbacks: at most one state change and PACKET_PROCESS_PERFRAME packets per pass.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Tavorine/Services/Net/Session/CallbackList.h"
#include "Tavorine/Services/Net/Session/IClientSession.h"
#include "Tavorine/Services/Net/Session/IProtocolResolver.h"
#include "Tavorine/Services/Net/Session/NetIo.h"
#include "Tavorine/Services/Net/Session/NetworkState.h"
#include "Tavorine/Services/Net/Session/NetworkSyncQueue.h"
#include "Tavorine/Services/Net/Session/TCPCommon.h"
#include "Tavorine/Services/Net/Session/TCPConnector.h"

namespace Tavorine {

class NetworkManager {
 public:
  using NetworkEventCallback = std::function<void(std::int32_t errorCode)>;
  using ReceiveEventCallback = std::function<void(const Packet& pack)>;

  explicit NetworkManager(NetIo& io = NetIo::Shared());
  ~NetworkManager();
  NetworkManager(const NetworkManager&) = delete;
  NetworkManager& operator=(const NetworkManager&) = delete;

  // Connect and Reconnect block for at most CONNECT_TIMEOUT seconds; their failures are raised
  // before they return.
  void Connect(const std::string& host, int port, std::shared_ptr<IProtocolResolver> protocolResolver);
  void Disconnect();
  void Reconnect();
  void Send(std::span<const std::uint8_t> packet);
  void Update();  // the per-frame pass, main thread

  void SwitchStateHandle(NETWORK_STATE state);
  NETWORK_STATE tcpState() const { return tcpState_; }
  void SettingConnector(const std::string& host, int port, std::shared_ptr<IProtocolResolver> protocolResolver);

  // Connector callbacks (inside Connect / Reconnect).
  void OnConnnectComplete(const std::shared_ptr<TCPSession>& tcpSession);
  void OnConnectFail(std::int32_t errorCode);
  void OnReconnectComplete(const std::shared_ptr<TCPSession>& tcpSession);
  void OnReconnectFail(std::int32_t errorCode);
  void OnConnectEventFire();
  void OnDisconnectEventFire();
  void OnReceive(const Packet& packet);

  CallbackList<std::int32_t> connectFailEvent_;
  CallbackList<std::int32_t> reconnectFailEvent_;
  CallbackList<std::int32_t> connectCompleteEvent_;
  CallbackList<std::int32_t> disconnectedCompleteEvent_;
  CallbackList<const Packet&> receiveEventCallback_;

  NetIo& io() const { return io_; }
  // Test seams for the connectors this manager makes.
  const TCPConnector::Hooks& connectorHooks() const { return hooks_; }
  void SetConnectorHooks(TCPConnector::Hooks hooks) { hooks_ = std::move(hooks); }

  const INetworkState* networkState() const { return networkState_.get(); }
  const std::shared_ptr<NetworkSyncQueue>& networkSyncQueue() const { return networkSyncQueue_; }
  const std::shared_ptr<IClientSession>& clientSession() const { return clientSession_; }

 private:
  NetIo& io_;
  TCPConnector::Hooks hooks_;
  std::shared_ptr<INetworkState> networkState_;  // shared: a callback may switch states mid-call
  std::shared_ptr<NetworkSyncQueue> networkSyncQueue_;
  std::shared_ptr<IClientSession> clientSession_;
  std::shared_ptr<IProtocolResolver> protocolResolver_;
  std::string ip_;
  std::int32_t port_ = 0;
  NETWORK_STATE tcpState_ = NETWORK_STATE::CONNECT;
  int passDepth_ = 0;  // Update passes in progress (a callback may run one)
  std::vector<std::shared_ptr<NetworkSyncQueue>> retiredQueues_;
  CallbackList<const Packet&>::Snapshot receiveSnapshot_;
};

}  // namespace Tavorine
