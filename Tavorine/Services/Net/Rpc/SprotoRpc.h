#pragma once
// One sproto RPC endpoint. A client keeps one over the table of the messages it receives and
// attaches the table of the messages it sends; requests are typed by their own table, answers
// by the table of the request they answer (remembered per session).
// Main thread only: Dispatch and the answer writers it returns share one header and stream.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>

#include "Tavorine/Services/Net/Rpc/Package.h"
#include "Tavorine/Services/Net/Rpc/ProtocolBase.h"
#include "Tavorine/Services/Net/Rpc/SprotoError.h"
#include "Tavorine/Services/Net/Rpc/SprotoPack.h"
#include "Tavorine/Services/Net/Rpc/SprotoStream.h"

namespace Tavorine::Sproto {

class SprotoRpc {
  struct Endpoint;

 public:
  enum class RpcType : int { REQUEST = 1, RESPONSE = 2 };
  // Encodes the answer to one incoming request; returns the packed message.
  using ResponseFunction = std::function<Bytes(const SprotoTypeBase& response)>;
  using SessionTable = std::unordered_map<std::int64_t, ProtocolFunctionDictionary::typeFunc>;

  struct RpcInfo {
    RpcType type = RpcType::REQUEST;
    std::optional<std::int64_t> session;  // answers only
    std::optional<std::int32_t> tag;      // requests only
    std::unique_ptr<SprotoTypeBase> requestObj;
    std::unique_ptr<SprotoTypeBase> responseObj;
    ResponseFunction Response;  // requests that carry a session
  };

  // Writes requests typed by one table; the sessions it uses are remembered by its endpoint.
  class RpcRequest {
   public:
    // Returns the packed message (header and body); the caller frames it and sends it.
    Bytes Invoke(const SprotoTypeBase& request, std::optional<std::int64_t> session = std::nullopt);

   private:
    friend class SprotoRpc;
    RpcRequest(std::shared_ptr<ProtocolFunctionDictionary> protocol, std::shared_ptr<Endpoint> rpc)
        : protocol(std::move(protocol)), rpc(std::move(rpc)) {}
    SprotoType::Package package;
    SprotoStream stream;
    SprotoPack spack;
    std::shared_ptr<ProtocolFunctionDictionary> protocol;
    std::shared_ptr<Endpoint> rpc;
  };

  explicit SprotoRpc(const ProtocolBase* protocolObj = nullptr);

  RpcRequest Attach(const ProtocolBase* protocolObj);
  // Reads one frame's payload, the packed message at buffer[offset..].
  RpcInfo Dispatch(std::span<const std::uint8_t> buffer, std::size_t offset = 0);
  // The first `len` bytes of data (0: all of them).
  Bytes Pack(std::span<const std::uint8_t> data, std::size_t len = 0);
  Bytes Unpack(std::span<const std::uint8_t> data, std::size_t len = 0);

  const SessionTable& sessionDictionary() const { return state_->sessionDictionary; }

 private:
  // Shared with the request writers and answer writers, which may outlive this object.
  struct Endpoint {
    SprotoStream stream;
    SprotoPack spack;
    SessionTable sessionDictionary;
    std::shared_ptr<ProtocolFunctionDictionary> protocol;
    SprotoType::Package package;
    Bytes unpacked;  // reused for every incoming message
  };
  static Bytes Respond(Endpoint& ep, std::int64_t session, int tag, const SprotoTypeBase& response);

  std::shared_ptr<Endpoint> state_;
};

}  // namespace Tavorine::Sproto
