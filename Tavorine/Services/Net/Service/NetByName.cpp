// The network module and the login-handshake functions as the game-rules module calls them by
// name: Tavorine.INetServcice, Tavorine.INetClient, Tavorine.NetPackInfo, Tavorine.Crypt.
#include <optional>

#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Tavorine/Core/Interfaces/INetServcice.h"
#include "Tavorine/Services/Net/Rpc/Crypt.h"
#include "Tavorine/Core/Types/INetClient.h"

namespace Tavorine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What a module's frame splitter returns: the bytes a packet occupies and its payload.
class NetPackInfoObject final : public plat::Object {
  PLAT_TYPE(NetPackInfoObject, plat::Object, "Tavorine.NetPackInfo")

 public:
  NetPackInfoObject() = default;
  NetPackInfoObject(std::int32_t size, std::shared_ptr<Bytes> c) : packet_size(size), content(std::move(c)) {}
  std::int32_t packet_size = 0;
  std::shared_ptr<Bytes> content;

  static void Reflect(plat::TypeBuilder<NetPackInfoObject>& t) {
    t.Field("packet_size", &NetPackInfoObject::packet_size)
        .Field("content", &NetPackInfoObject::content)
        .Constructor<std::int32_t, std::shared_ptr<Bytes>>();
  }
};

Bytes ToBytes(const Crypt::Block& b) { return Bytes(b.begin(), b.end()); }

const plat::Type& RegisterCrypt() {
  plat::Type& t = plat::TypeRegistry::Get().Register({"Tavorine.Crypt", std::string(plat::kFrameworkAssembly),
                                                      plat::TypeKind::Class, plat::TypeOrigin::Framework, nullptr,
                                                      &typeid(Crypt)});
  plat::TypeBuilder<Crypt> b(t);
  b.StaticFn("randomkey", [] { return ToBytes(Crypt::randomkey()); });
  // Not 8 bytes long: nothing, as the handshake's library answers.
  b.StaticFn("dhexchange", [](const Bytes& x) -> plat::Value {
     const std::optional<Crypt::Block> r = Crypt::dhexchange(x);
     return r ? plat::Value(ToBytes(*r)) : plat::Value();
   }).Names({"x"});
  b.StaticFn("dhsecret", [](const Bytes& prikey, const Bytes& pubkey) {
     return ToBytes(Crypt::dhsecret(prikey, pubkey));
   }).Names({"prikey", "pubkey"});
  b.StaticFn("hmac64", [](const Bytes& src, const Bytes& key) { return ToBytes(Crypt::hmac64(src, key)); })
      .Names({"src", "key"});
  b.StaticFn("hashkey", [](const std::string& key) { return ToBytes(Crypt::hashkey(key)); }).Names({"key"});
  return t;
}

[[maybe_unused]] const plat::Type& kCryptType = RegisterCrypt();

}  // namespace

PLAT_EXTEND(INetServcice, NetByName, t) {
  t.Implements<IModule>();  // so the lifecycle members are found by this interface's name too
  t.MethodFn("CreateClient", [](INetServcice& s, NetConnectEvent connectEvent, NetReceiveEvent reciveEvent) {
     return s.CreateClient(std::move(connectEvent), std::move(reciveEvent));
   }).Names({"connectEvent", "reciveEvent"});
  // The splitter runs on a socket thread, where module code must not run: a module passes none
  // and gets the default frames (the C++ form takes a thread-safe splitter).
  t.MethodFn("CreateClient", [](INetServcice& s, NetConnectEvent connectEvent, NetReceiveEvent reciveEvent,
                                const plat::Value& protocolResolver) {
     if (!protocolResolver.IsNull())
       throw plat::InvalidOperationError(
           "INetServcice.CreateClient: a splitter of the game-rules module would run on a socket thread; pass nil "
           "for the default frames");
     return s.CreateClient(std::move(connectEvent), std::move(reciveEvent));
   }).Names({"connectEvent", "reciveEvent", "protocolResolver"});
}

PLAT_EXTEND(INetClient, NetClientByName, t) {
  t.MethodFn("Connect", [](INetClient& c, const std::string& host, int port) { c.Connect(host, port); })
      .Names({"host", "port"})
      .Method("Disconnect", &INetClient::Disconnect)
      .Method("Reconnect", &INetClient::Reconnect)
      .MethodFn("Send", [](INetClient& c, const Bytes& packet) { c.Send(packet); })
      .Names({"packet"});
}

// Called from the implementing class's registration, so this file is linked wherever it is.
bool NetByNameLinked() { return platExtended_NetByName; }

}  // namespace Tavorine
