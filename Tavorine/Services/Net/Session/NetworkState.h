/*
 * Lets the manager forward each call to the object for its current state, which decides whether
 * the call acts, is ignored or is only logged. Connect acts only in the none state, Disconnect and
 * Send only in the connected one, and Reconnect in whichever state holds a client session. Enter
 * has to run before the others, since connecting and reconnecting need the manager it supplies.
 */
#pragma once
// The states of a connection's state machine. Each state change creates a fresh state object
// holding the connection's values as they were when it was entered.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "Tavorine/Services/Net/Session/IClientSession.h"
#include "Tavorine/Services/Net/Session/IProtocolResolver.h"
#include "Tavorine/Services/Net/Session/TCPCommon.h"

namespace Tavorine {

class NetworkManager;

class INetworkState {
 public:
  virtual ~INetworkState() = default;
  virtual void Enter(NetworkManager& networkManager) = 0;
  virtual void Connect(const std::string& host, int port, std::shared_ptr<IProtocolResolver> protocolResolver) = 0;
  virtual void Disconnect() = 0;
  virtual void Reconnect() = 0;
  virtual void Send(std::span<const std::uint8_t> packet) = 0;
  virtual NETWORK_STATE State() const = 0;
  virtual const char* FullName() const = 0;  // "Tavorine.<class>"
};

class NetworkStateBase : public INetworkState {
 public:
  NetworkStateBase(std::string host, int port, std::shared_ptr<IProtocolResolver> protocolResolver,
                   std::shared_ptr<IClientSession> clientSession);
  void Enter(NetworkManager& networkManager) override { networkManager_ = &networkManager; }
  void Connect(const std::string&, int, std::shared_ptr<IProtocolResolver>) override {}
  void Disconnect() override {}
  void Reconnect() override { ReconnectSession(); }

 protected:
  // Reconnects the existing session to the host it was entered with; nothing without one.
  void ReconnectSession();

  // Not owned, and null until Enter; connecting and reconnecting return early while it is null.
  NetworkManager* networkManager_ = nullptr;
  // In a none state this is the previous connection's host, or empty before the first, because
  // SettingConnector updates only the manager's copy.
  std::string host_;
  int port_;
  std::shared_ptr<IProtocolResolver> procotolResolver_;
  // Null until a first connect has succeeded. Holding it here keeps that session alive as long as
  // this state, even after the manager has replaced its own pointer.
  std::shared_ptr<IClientSession> clientSession_;
};

// Entered by the manager's Connect. OnConnectFail switches no state, so another Connect after a
// failure can use the same object.
class NetworkNoneState final : public NetworkStateBase {
 public:
  using NetworkStateBase::NetworkStateBase;
  void Connect(const std::string& host, int port, std::shared_ptr<IProtocolResolver> protocolResolver) override;
  void Send(std::span<const std::uint8_t> packet) override;
  NETWORK_STATE State() const override { return NETWORK_STATE::NONE; }
  const char* FullName() const override { return "Tavorine.NetworkNoneState"; }
};

// Inherits the empty Connect, which the manager does not reach from here because its own Connect
// switches to NONE first.
class NetworkConnectedState final : public NetworkStateBase {
 public:
  using NetworkStateBase::NetworkStateBase;
  void Enter(NetworkManager& networkManager) override;
  void Disconnect() override;
  void Reconnect() override;
  void Send(std::span<const std::uint8_t> packet) override;
  NETWORK_STATE State() const override { return NETWORK_STATE::CONNECT; }
  const char* FullName() const override { return "Tavorine.NetworkConnectedState"; }
};

// Inherits the base Reconnect. The manager's OnReconnectComplete does nothing, so this state is
// left only when a queued CONNECT is popped or a new Connect begins.
class NetworkDisconnectedState final : public NetworkStateBase {
 public:
  using NetworkStateBase::NetworkStateBase;
  void Enter(NetworkManager& networkManager) override;
  void Send(std::span<const std::uint8_t> packet) override;
  NETWORK_STATE State() const override { return NETWORK_STATE::DISCONNECT; }
  const char* FullName() const override { return "Tavorine.NetworkDisconnectedState"; }
};

}  // namespace Tavorine
