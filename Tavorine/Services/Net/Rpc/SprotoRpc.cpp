/*
 * Turns typed messages into packed RPC messages and back. A message is a package header struct
 * followed directly by the body struct, zero-packed together. Invoke writes a request and records,
 * under its session, the factory for the answer; Dispatch unpacks what arrives and treats a header
 * with a type as a request, and one with just a session as an answer to look up in that table.
 * Request and answer writers hold the endpoint state through a shared pointer, which keeps it
 * alive for them.
 */
#include "Tavorine/Services/Net/Rpc/SprotoRpc.h"

#include <limits>
#include <string>

namespace Tavorine::Sproto {
namespace {

std::span<const std::uint8_t> First(std::span<const std::uint8_t> data, std::size_t len) {
  if (len > data.size()) throw SprotoError("sproto: length past the end of the data");
  return len ? data.first(len) : data;
}

const ProtocolFunctionDictionary& TableOf(const std::shared_ptr<ProtocolFunctionDictionary>& p) {
  if (!p) throw SprotoError("sproto: the endpoint has no protocol table");
  return *p;
}

std::string NameOf(const std::optional<ProtocolFunctionDictionary::TypeEntry>& e) { return e ? e->type : ""; }

}  // namespace

SprotoRpc::SprotoRpc(const ProtocolBase* protocolObj) : state_(std::make_shared<Endpoint>()) {
  if (protocolObj) state_->protocol = protocolObj->Protocol();
}

SprotoRpc::RpcRequest SprotoRpc::Attach(const ProtocolBase* protocolObj) {
  return RpcRequest(protocolObj ? protocolObj->Protocol() : nullptr, state_);
}

Bytes SprotoRpc::Pack(std::span<const std::uint8_t> data, std::size_t len) {
  return state_->spack.Pack(First(data, len));
}

Bytes SprotoRpc::Unpack(std::span<const std::uint8_t> data, std::size_t len) {
  return state_->spack.Unpack(First(data, len));
}

Bytes SprotoRpc::RpcRequest::Invoke(const SprotoTypeBase& request, std::optional<std::int64_t> session) {
  int tag = request.Tag();
  const ProtocolFunctionDictionary::MetaInfo& entry = TableOf(protocol)[tag];
  // Checked before the session is recorded, so a rejected request leaves no entry behind.
  if (!entry.Request || request.TypeName() != entry.Request->type)
    throw SprotoError("request type: " + std::string(request.TypeName()) + " not is expected. " +
                      NameOf(entry.Request));
  package.clear();
  package.type(tag);
  if (session) {
    // A request with no declared answer stores an empty factory: its session still counts as
    // known, and Dispatch then reports the answer without an object. Reusing a session number
    // replaces the earlier entry.
    rpc->sessionDictionary[*session] = entry.Response ? entry.Response->factory : nullptr;
    package.session(*session);
  }
  stream.Seek(0);
  package.encode(stream);
  request.encode(stream);
  return spack.Pack(stream.Written());
}

Bytes SprotoRpc::Respond(Endpoint& ep, std::int64_t session, int tag, const SprotoTypeBase& response) {
  const ProtocolFunctionDictionary::MetaInfo& entry = TableOf(ep.protocol)[tag];
  if (!entry.Response || response.TypeName() != entry.Response->type)
    throw SprotoError("response type: " + std::string(response.TypeName()) + " is not expected.(" +
                      NameOf(entry.Response) + ")");
  ep.stream.Seek(0);
  // Dispatch decodes into this same package, so a type left over from a request has to go: the
  // receiver recognises an answer by the absence of a type.
  ep.package.clear();
  ep.package.session(session);
  ep.package.encode(ep.stream);
  response.encode(ep.stream);
  return ep.spack.Pack(ep.stream.Written());
}

SprotoRpc::RpcInfo SprotoRpc::Dispatch(std::span<const std::uint8_t> buffer, std::size_t offset) {
  if (offset > buffer.size()) throw SprotoError("sproto: dispatch offset past the end of the buffer");
  Endpoint& ep = *state_;
  ep.spack.Unpack(buffer.subspan(offset), ep.unpacked);
  std::span<const std::uint8_t> unpacked = ep.unpacked;
  // The header's size is where the body starts. A header with two inline slots takes 2 + 2 * 2 = 6
  // bytes, so the body is decoded from offset 6.
  std::size_t body = std::size_t(ep.package.init(unpacked, 0));

  RpcInfo info;
  if (ep.package.HasType()) {
    std::int64_t type = ep.package.type();
    // Wire integers can be 64 bits wide; without this test a type of 4294967297 would narrow to
    // tag 1.
    if (type < std::numeric_limits<std::int32_t>::min() || type > std::numeric_limits<std::int32_t>::max())
      throw SprotoError("sproto: protocol tag out of range: " + std::to_string(type));
    int tag = int(type);
    info.type = RpcType::REQUEST;
    info.tag = tag;
    // An endpoint without a table still reports the request and its tag, with requestObj left
    // null.
    if (ep.protocol) info.requestObj = ep.protocol->GenRequest(tag, unpacked, body);
    if (ep.package.HasSession()) {
      std::int64_t s = ep.package.session();
      // Session and tag are copied because the next Dispatch overwrites the shared package.
      info.Response = [state = state_, s, tag](const SprotoTypeBase& response) {
        return Respond(*state, s, tag, response);
      };
    }
    return info;
  }
  if (!ep.package.HasSession()) throw SprotoError("session not found");
  std::int64_t s = ep.package.session();
  auto it = ep.sessionDictionary.find(s);
  if (it == ep.sessionDictionary.end()) throw SprotoError("Unknown session: " + std::to_string(s));
  info.type = RpcType::RESPONSE;
  info.session = s;
  if (it->second) info.responseObj = it->second(unpacked, body);
  return info;
}

}  // namespace Tavorine::Sproto
