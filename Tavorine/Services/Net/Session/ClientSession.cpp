/*
 * Passes packets and connection changes from a socket session into the queue that the manager's
 * frame pass drains, and passes sends, disconnects and updates the other way. Incoming calls hold
 * the queue for the length of one push, while outgoing calls go straight to the session.
 */
#include "Tavorine/Services/Net/Session/ClientSession.h"

#include "Tavorine/Services/Net/Session/TCPSession.h"

namespace Tavorine {

std::shared_ptr<ClientSession> ClientSession::Create(std::shared_ptr<TCPSession> tcpSession,
                                                     const std::shared_ptr<NetworkSyncQueue>& queue,
                                                     std::shared_ptr<IProtocolResolver> protocolResolver) {
  auto cs = std::make_shared<ClientSession>(Key{}, tcpSession, queue);
  // The pointer was copied into the new object above, not moved, so it is still usable here.
  tcpSession->SetClientSession(cs);
  tcpSession->SetProtocolResolver(std::move(protocolResolver));
  return cs;
}

ClientSession::ClientSession(Key, std::shared_ptr<TCPSession> tcpSession, std::weak_ptr<NetworkSyncQueue> queue)
    : tcpSession_(std::move(tcpSession)), tcpNetworkQueue_(std::move(queue)) {}

void ClientSession::OnRead(Packet packet) {
  // The locked pointer keeps the queue alive until the push returns, even if the manager lets go
  // of it meanwhile.
  if (auto q = tcpNetworkQueue_.lock()) q->PushReceivePacket(std::move(packet));
}

void ClientSession::OnReadBatch(std::span<Packet> packets) {
  if (auto q = tcpNetworkQueue_.lock()) q->PushReceivePackets(packets);
}

void ClientSession::OnReadStaged(std::vector<Packet>& packets, std::size_t count) {
  if (auto q = tcpNetworkQueue_.lock()) q->PushReceiveBatch(packets, count);
}

void ClientSession::OnConnected() {
  if (auto q = tcpNetworkQueue_.lock()) q->PushNetworkStateEvent(NETWORK_STATE::CONNECT);
}

void ClientSession::OnDisconnected() {
  // Queued like a packet, so the manager changes state in its own Update and not on the calling
  // thread.
  if (auto q = tcpNetworkQueue_.lock()) q->PushNetworkStateEvent(NETWORK_STATE::DISCONNECT);
}

void ClientSession::Send(std::span<const std::uint8_t> packet) { tcpSession_->SendRequest(packet); }
void ClientSession::Disconnect() { tcpSession_->Disconnect(); }
void ClientSession::Update() { tcpSession_->Update(); }

}  // namespace Tavorine
