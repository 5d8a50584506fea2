// The sproto RPC layer as the game-rules module reaches it by name: an endpoint over its protocol
// class (a module class deriving from Sproto.ProtocolBase, whose constructor fills the table),
// the request writer it attaches, and the table. A request is a module message (a module class
// deriving from Sproto.SprotoTypeBase): the writer encodes the header and the message's own
// encode(stream) and packs them; the module frames the result and sends it. Dispatch reads a
// received payload back: the table's factories make module messages through the hot-fix host,
// decode them with the module's decode(), and the RpcInfo hands the module its own objects.
#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Enum.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IHotFixService.h"
#include "Tavorine/Hotfix/Bind/CrossBindingAdaptors.h"
#include "Tavorine/Services/Net/Rpc/SprotoError.h"
#include "Tavorine/Services/Net/Rpc/SprotoRpc.h"

namespace Tavorine::Sproto {
namespace {

// A module's message, owning the module's object (and so its bridge) for as long as whoever
// holds the message keeps it; every operation is the module object's own.
class ModuleMessage final : public SprotoTypeBase {
 public:
  ModuleMessage(std::shared_ptr<plat::Object> object, SprotoTypeBase& message)
      : object_(std::move(object)), message_(message) {}
  int encode(SprotoStream& stream) const override { return message_.encode(stream); }
  int Tag() const override { return message_.Tag(); }
  std::string_view TypeName() const override { return message_.TypeName(); }
  void clear() override { message_.clear(); }
  const std::shared_ptr<plat::Object>& Object() const { return object_; }

 protected:
  void decode(StructReader& reader) override { DecodeOf(message_, reader); }

 private:
  std::shared_ptr<plat::Object> object_;
  SprotoTypeBase& message_;
};

bool InterpreterRuns() {
  const std::shared_ptr<IHotFixService> hot = CoreUtils::hotService();
  return hot && hot->GetHotfixMode() == HotfixMode::Interpreter;
}

// Compiled message types are made as the module's type of their full name while the module runs
// in interpreter mode.
[[maybe_unused]] const bool kModuleTypes =
    (ProtocolFunctionDictionary::SetModuleTypeCreator(MakeModuleMessage, InterpreterRuns), true);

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

  // A module message type by its full name: only the hot-fix host can make one, in every mode.
  static ProtocolFunctionDictionary::Creator ModuleCreator(std::string fullname) {
    return [fullname]() { return MakeModuleMessage(fullname); };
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

using RpcType = SprotoRpc::RpcType;
const plat::Type& RpcTypeType() {
  static const plat::Type& t = plat::detail::DefineEnum(
      "Sproto.RpcType", typeid(RpcType),
      {plat::EnumValue{"REQUEST", std::int64_t(RpcType::REQUEST)},
       plat::EnumValue{"RESPONSE", std::int64_t(RpcType::RESPONSE)}});
  return t;
}
[[maybe_unused]] const plat::Type& kRpcType = RpcTypeType();

// What Dispatch read: the kind, the session (answers) or tag (requests), the decoded message as
// the module's own object, and for a request with a session the writer of its answer.
class InfoObject final : public plat::Object {
  PLAT_TYPE(InfoObject, plat::Object, "Sproto.RpcInfo")

 public:
  InfoObject() = default;
  plat::Value type, session, tag, requestObj, responseObj, Response;

  static void Reflect(plat::TypeBuilder<InfoObject>& t) {
    t.Field("type", &InfoObject::type)
        .Field("session", &InfoObject::session)
        .Field("tag", &InfoObject::tag)
        .Field("requestObj", &InfoObject::requestObj)
        .Field("responseObj", &InfoObject::responseObj)
        .Field("Response", &InfoObject::Response);
  }
};

// The answer writer, callable from the module: info.Response(answer) gives the packed answer.
plat::Value ResponseFace(SprotoRpc::ResponseFunction respond) {
  if (!respond) return {};
  plat::Delegate<plat::Bytes(plat::Value)> d([respond = std::move(respond)](plat::Value response) {
    if (response.IsNull()) throw plat::ArgumentNullError("Sproto.RpcInfo.Response: the response is null");
    return respond(MessageArg(response));
  });
  return plat::Value::Callback(d.Erased());
}

std::shared_ptr<InfoObject> InfoOf(SprotoRpc::RpcInfo in) {
  auto o = std::make_shared<InfoObject>();
  o->type = plat::Value::Enum(RpcTypeType(), std::int64_t(in.type));
  if (in.session) o->session = plat::Value(*in.session);
  if (in.tag) o->tag = plat::Value(*in.tag);
  o->requestObj = ModuleSideOf(std::move(in.requestObj));
  o->responseObj = ModuleSideOf(std::move(in.responseObj));
  o->Response = ResponseFace(std::move(in.Response));
  return o;
}

// The header of every message, for modules that read or write headers themselves.
class PackageObject final : public plat::Object {
  PLAT_TYPE(PackageObject, plat::Object, "SprotoType.Package")

 public:
  PackageObject() = default;
  explicit PackageObject(const plat::Bytes& buffer) { package.init(buffer); }
  SprotoType::Package package;
  static inline std::int32_t max_field_count = SprotoType::Package::max_field_count;

  static void Reflect(plat::TypeBuilder<PackageObject>& t) {
    t.Constructor<>().Constructor<plat::Bytes>();
    t.PropertyFn(
         "type", [](PackageObject& o) { return o.package.type(); },
         [](PackageObject& o, std::int64_t v) { o.package.type(v); })
        .PropertyFn(
            "session", [](PackageObject& o) { return o.package.session(); },
            [](PackageObject& o, std::int64_t v) { o.package.session(v); })
        .PropertyFn("HasType", [](PackageObject& o) { return o.package.HasType(); })
        .PropertyFn("HasSession", [](PackageObject& o) { return o.package.HasSession(); })
        .StaticField("max_field_count", &max_field_count, plat::MemberFlags::ReadOnly)
        .MethodFn("Tag", [](PackageObject& o) { return std::int32_t(o.package.Tag()); })
        .MethodFn("clear", [](PackageObject& o) { o.package.clear(); })
        // Clears, then decodes the header at buffer[offset]; the bytes read.
        .MethodFn("init", [](PackageObject& o, const plat::Bytes& buffer, std::int32_t offset) {
          if (offset < 0) throw SprotoError("sproto: negative decode offset");
          return std::int32_t(o.package.init(buffer, std::size_t(offset)));
        })
        .Names({"buffer", "offset"});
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
    // One frame's payload (a byte array, or a Lua string byte for byte).
    t.MethodFn("Dispatch", [](RpcObject& o, const plat::Bytes& data) { return InfoOf(o.rpc.Dispatch(data)); })
        .Names({"buffer"});
    t.MethodFn("Dispatch", [](RpcObject& o, const plat::Bytes& data, std::int32_t offset) {
       if (offset < 0) throw SprotoError("sproto: negative dispatch offset");
       return InfoOf(o.rpc.Dispatch(data, std::size_t(offset)));
     }).Names({"buffer", "offset"});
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

std::unique_ptr<SprotoTypeBase> MakeModuleMessage(std::string_view fullName) {
  const std::shared_ptr<IHotFixService> hot = CoreUtils::hotService();
  if (!hot) throw SprotoError("sproto: no hot-fix host makes the module message " + std::string(fullName));
  plat::Value made = hot->InstantiateFrameworkObject(fullName, plat::ArgList::Empty());
  std::shared_ptr<plat::Object> object = made.ObjectRef();
  auto* message = dynamic_cast<SprotoTypeBase*>(object.get());
  if (!message)
    throw SprotoError("sproto: the module type " + std::string(fullName) + " is no Sproto.SprotoTypeBase");
  return std::make_unique<ModuleMessage>(std::move(object), *message);
}

plat::Value ModuleSideOf(std::unique_ptr<SprotoTypeBase> message) {
  if (!message) return {};
  if (auto* m = dynamic_cast<ModuleMessage*>(message.get())) return plat::Value(m->Object());
  if (auto* o = dynamic_cast<plat::Object*>(message.get())) {
    std::shared_ptr<SprotoTypeBase> owned = std::move(message);
    return plat::Value(std::shared_ptr<plat::Object>(owned, o));
  }
  throw SprotoError("sproto: the message " + std::string(message->TypeName()) +
                    " is a compiled type the module cannot receive");
}

bool SprotoByNameLinked() { return kProtocolMembers && kModuleTypes && &kRpcType; }

}  // namespace Tavorine::Sproto
