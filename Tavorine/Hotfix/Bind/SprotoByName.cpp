// The sproto RPC layer as the game-rules module reaches it by name: an endpoint over its protocol
// class (a module class deriving from Sproto.ProtocolBase, whose constructor fills the table),
// the request writer it attaches, and the table. A request is a module message (a module class
// deriving from Sproto.SprotoTypeBase): the writer encodes the header and the message's own
// encode(stream) and packs them; the module frames the result and sends it.
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Hotfix/Bind/CrossBindingAdaptors.h"
#include "Tavorine/Services/Net/Rpc/SprotoError.h"
#include "Tavorine/Services/Net/Rpc/SprotoRpc.h"

namespace Tavorine::Sproto {
namespace {

const SprotoTypeBase& MessageArg(const plat::Value& v) {
  const auto* m = dynamic_cast<const SprotoTypeBase*>(v.ObjectOrBridge());
  if (m) return *m;
  if (v.IsNull()) throw plat::ArgumentNullError("Sproto.RpcRequest.Invoke: the request is null");
  v.ThrowCast(SprotoTypeBaseType());
}

const ProtocolBase* ProtocolArg(const plat::Value& v) {
  if (v.IsNull()) return nullptr;
  if (const auto* p = dynamic_cast<const ProtocolBase*>(v.ObjectOrBridge())) return p;
  v.ThrowCast(ProtocolBaseType());
}

class TableObject final : public plat::Object {
  PLAT_TYPE(TableObject, plat::Object, "Sproto.ProtocolFunctionDictionary")

 public:
  TableObject() = default;
  explicit TableObject(std::shared_ptr<ProtocolFunctionDictionary> t) : table(std::move(t)) {}
  std::shared_ptr<ProtocolFunctionDictionary> table;

  // A module message type by its full name. Decoding one needs the module's message factory,
  // which is not offered here: such a message arriving is a clear error, never an empty object.
  static ProtocolFunctionDictionary::Creator ModuleCreator(std::string fullname) {
    return [fullname]() -> std::unique_ptr<SprotoTypeBase> {
      if (const auto& module = ProtocolFunctionDictionary::ModuleTypeCreator())
        if (auto m = module(fullname)) return m;
      throw SprotoError("sproto: no factory makes the module message " + fullname);
    };
  }
  static void Reflect(plat::TypeBuilder<TableObject>& t) {
    t.MethodFn("SetRequest", [](TableObject& o, int tag, const std::string& fullname) {
       o.Table().SetRequest(tag, fullname, ModuleCreator(fullname));
     }).Names({"tag", "fullname"});
    t.MethodFn("SetResponse", [](TableObject& o, int tag, const std::string& fullname) {
       o.Table().SetResponse(tag, fullname, ModuleCreator(fullname));
     }).Names({"tag", "fullname"});
    t.MethodFn("HasResponse", [](TableObject& o, int tag) { return o.Table().HasResponse(tag); }).Names({"tag"});
  }

 private:
  ProtocolFunctionDictionary& Table() {
    if (!table) throw plat::InvalidOperationError("Sproto.ProtocolFunctionDictionary: no table");
    return *table;
  }
};

class RequestObject final : public plat::Object {
  PLAT_TYPE(RequestObject, plat::Object, "Sproto.RpcRequest")

 public:
  RequestObject() = default;
  explicit RequestObject(SprotoRpc::RpcRequest r) : request(std::move(r)) {}
  std::optional<SprotoRpc::RpcRequest> request;

  static void Reflect(plat::TypeBuilder<RequestObject>& t) {
    t.MethodFn("Invoke", [](RequestObject& o, const plat::Value& msg) { return o.Live().Invoke(MessageArg(msg)); })
        .Names({"request"});
    t.MethodFn("Invoke", [](RequestObject& o, const plat::Value& msg, std::int64_t session) {
       return o.Live().Invoke(MessageArg(msg), session);
     }).Names({"request", "session"});
  }

 private:
  SprotoRpc::RpcRequest& Live() {
    if (!request) throw plat::InvalidOperationError("Sproto.RpcRequest: made by Sproto.SprotoRpc.Attach only");
    return *request;
  }
};

class RpcObject final : public plat::Object {
  PLAT_TYPE(RpcObject, plat::Object, "Sproto.SprotoRpc")

 public:
  explicit RpcObject(const ProtocolBase* p = nullptr) : rpc(p), protocol_(p ? p->Protocol() : nullptr) {}
  SprotoRpc rpc;

  static void Reflect(plat::TypeBuilder<RpcObject>& t) {
    t.Constructor<>();
    plat::Constructor over;  // SprotoRpc(protocol)
    over.params.resize(1);
    over.create = [](std::span<const plat::Value> a) {
      return plat::Value(std::make_shared<RpcObject>(ProtocolArg(a[0])));
    };
    t.Descriptor().AddConstructor(std::move(over));
    t.MethodFn("Attach", [](RpcObject& o, const plat::Value& protocol) {
       return std::make_shared<RequestObject>(o.rpc.Attach(ProtocolArg(protocol)));
     }).Names({"protocolObj"});
    t.MethodFn("Pack", [](RpcObject& o, const plat::Bytes& data) { return o.rpc.Pack(data); }).Names({"data"});
    t.MethodFn("Unpack", [](RpcObject& o, const plat::Bytes& data) { return o.rpc.Unpack(data); }).Names({"data"});
  }

 private:
  std::shared_ptr<ProtocolFunctionDictionary> protocol_;
};

// The protocol class's table, as its constructor fills it: self.Protocol:SetRequest(1, "Game.Hello").
bool AddProtocolMembers() {
  plat::Member m;
  m.name = "Protocol";
  m.isProperty = true;
  m.type = &TableObject::StaticType();
  m.get = [](const plat::Value& self) {
    return plat::Value(std::make_shared<TableObject>(ProtocolArg(self)->Protocol()));
  };
  const_cast<plat::Type&>(ProtocolBaseType()).AddMember(std::move(m));
  return true;
}
[[maybe_unused]] const bool kProtocolMembers = AddProtocolMembers();

}  // namespace

bool SprotoByNameLinked() { return kProtocolMembers; }

}  // namespace Tavorine::Sproto
