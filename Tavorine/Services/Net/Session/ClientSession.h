#pragma once
// Connects one TCPSession to its connection's queue. Owns the session; refers to the queue weakly,
// so packets that arrive after the manager dropped the queue are discarded.
#include <memory>

#include "Tavorine/Services/Net/Session/IClientSession.h"
#include "Tavorine/Services/Net/Session/IProtocolResolver.h"
#include "Tavorine/Services/Net/Session/NetworkSyncQueue.h"

namespace Tavorine {

class ClientSession final : public IClientSession {
  struct Key {};

 public:
  // Registers the new client session on tcpSession and gives it the splitter.
  static std::shared_ptr<ClientSession> Create(std::shared_ptr<TCPSession> tcpSession,
                                               const std::shared_ptr<NetworkSyncQueue>& networkSyncQueue,
                                               std::shared_ptr<IProtocolResolver> protocolResolver);
  ClientSession(Key, std::shared_ptr<TCPSession> tcpSession, std::weak_ptr<NetworkSyncQueue> queue);

  const std::shared_ptr<TCPSession>& TcpSession() const override { return tcpSession_; }
  void OnRead(Packet packet) override;
  void OnReadBatch(std::span<Packet> packets) override;
  void OnReadStaged(std::vector<Packet>& packets, std::size_t count) override;
  void OnConnected() override;
  void OnDisconnected() override;
  void Send(std::span<const std::uint8_t> packet) override;
  void Disconnect() override;
  void Update() override;

 private:
  std::shared_ptr<TCPSession> tcpSession_;
  std::weak_ptr<NetworkSyncQueue> tcpNetworkQueue_;
};

}  // namespace Tavorine
