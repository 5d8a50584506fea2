/*
 * Carries calls from the host's virtual methods into classes that the game-rules module derives
 * from framework types. The adaptors' hooks hand each call to link.Forward under the method's
 * name, and a false result leads to the base class's hook or, for encode and Tag, to 0. Encoding
 * and decoding also wrap the host's stream or struct reader in a face object for the module to
 * call; a guard revokes it when the call ends, so a face kept longer raises an error. A base type
 * is registered before the adaptor type derived from it.
 */
#include "Tavorine/Hotfix/Bind/CrossBindingAdaptors.h"

#include <stdexcept>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Tavorine/Services/Net/Rpc/SprotoStream.h"
#include "Tavorine/Services/Net/Rpc/StructReader.h"

namespace Tavorine {
namespace Sproto {
namespace {

// Registers on every call, so the callers keep the result in a function-local static and reach
// this once per type.
const plat::Type& Framework(const char* name, const plat::Type* base, const std::type_info& native) {
  return plat::TypeRegistry::Get().Register({name, std::string(plat::kFrameworkAssembly), plat::TypeKind::Class,
                                             plat::TypeOrigin::Framework, base, &native});
}

// The stream a module message's encode writes to, lent for the one call.
class StreamFace final : public plat::Object {
  PLAT_TYPE(StreamFace, plat::Object, "Sproto.SprotoStream")

 public:
  StreamFace() = default;
  explicit StreamFace(SprotoStream* s) : stream_(s) {}
  static void Reflect(plat::TypeBuilder<StreamFace>& t) {
    t.PropertyFn("Position", [](StreamFace& f) { return std::int32_t(f.Live().Position()); })
        // A byte array, or a Lua string taken byte for byte.
        .MethodFn("Write", [](StreamFace& f, const plat::Value& data) {
          // The byte array is tried first, then the string; a value of another kind is refused
          // before anything is written. Both branches return the number of bytes written.
          if (const auto& bytes = data.ByteArrayRef()) {
            f.Live().Write(bytes->data(), bytes->size());
            return std::int32_t(bytes->size());
          }
          if (data.Kind() != plat::ValueKind::String) data.ThrowCast("System.Byte[]");
          const std::string_view s = data.Text();
          f.Live().Write(s.data(), s.size());
          return std::int32_t(s.size());
        })
        .Names({"data"});
  }
  // The module may still hold a reference to the face after the call, so the pointer is cleared
  // rather than the face destroyed.
  void Revoke() { stream_ = nullptr; }

 private:
  // Each access to the stream goes through here, which turns a use after Revoke(), or of a
  // default-made face, into an error instead of a read through a dead pointer.
  SprotoStream& Live() {
    if (!stream_) throw plat::InvalidOperationError("Sproto.SprotoStream: the stream was lent for one encode only");
    return *stream_;
  }
  SprotoStream* stream_ = nullptr;
};

// The struct a module message's decode() reads, lent for the one call as self.deserialize. The
// names are the published sproto reader's: read_tag() walks the present fields in tag order (-1
// after the last), one read_* interprets the current field; a field nobody reads is skipped by
// the next read_tag (read_unknow_data says so). Every read is checked against the struct.
class ReaderFace final : public plat::Object {
  PLAT_TYPE(ReaderFace, plat::Object, "Sproto.SprotoTypeDeserialize")

 public:
  ReaderFace() = default;
  explicit ReaderFace(StructReader* r) : reader_(r) {}
  static void Reflect(plat::TypeBuilder<ReaderFace>& t) {
    t.MethodFn("read_tag", [](ReaderFace& f) { return std::int32_t(f.Live().ReadTag()); })
        .MethodFn("read_integer", [](ReaderFace& f) { return f.Live().ReadInteger(); })
        .MethodFn("read_boolean", [](ReaderFace& f) { return f.Live().ReadBoolean(); })
        .MethodFn("read_double", [](ReaderFace& f) { return f.Live().ReadDouble(); })
        .MethodFn("read_string", [](ReaderFace& f) { return f.Live().ReadString(); })
        .MethodFn("read_binary", [](ReaderFace& f) {
          // The span is only a view of bytes it does not own, so the module gets a copy that it
          // can keep after the decode.
          const std::span<const std::uint8_t> b = f.Live().ReadBytes();
          return std::vector<std::uint8_t>(b.begin(), b.end());
        })
        // A decimal field: the integer on the wire divided by floor (100 for two decimals).
        .MethodFn("read_decimal", [](ReaderFace& f, std::int64_t floor) {
          // Divides as double, so the fraction survives: 1234 on the wire with a floor of 100
          // gives 12.34.
          return double(f.Live().ReadInteger()) / Floor(floor);
        })
        .Names({"floor"})
        .MethodFn("read_integer_list", [](ReaderFace& f) { return f.Live().ReadIntegers(); })
        .MethodFn("read_boolean_list", [](ReaderFace& f) {
          // std::vector<bool> has no ordinary array of elements to hand over, so each one is
          // turned into a plat::Value.
          const std::vector<bool> v = f.Live().ReadBooleans();
          std::vector<plat::Value> out(v.begin(), v.end());
          return plat::Value::List(std::move(out));
        })
        .MethodFn("read_double_list", [](ReaderFace& f) { return f.Live().ReadDoubles(); })
        .MethodFn("read_decimal_list", [](ReaderFace& f, std::int64_t floor) {
          // The divisor is checked once, before the list is read, so a bad one throws without
          // moving the reader.
          const double by = Floor(floor);
          std::vector<double> out;
          for (std::int64_t v : f.Live().ReadIntegers()) out.push_back(double(v) / by);
          return out;
        })
        .Names({"floor"})
        .MethodFn("read_string_list", [](ReaderFace& f) { return f.Live().ReadStrings(); })
        // A struct field: a new module message of that full name, decoded from it.
        .MethodFn("read_obj", [](ReaderFace& f, const std::string& fullname) {
          // The message is owned here while it is being filled and is handed to the module's side
          // only after ReadStruct has returned; a throw in between frees it.
          std::unique_ptr<SprotoTypeBase> m = MakeModuleMessage(fullname);
          f.Live().ReadStruct(*m);
          return ModuleSideOf(std::move(m));
        })
        .Names({"fullname"})
        .MethodFn("read_obj_list", [](ReaderFace& f, const std::string& fullname) {
          std::vector<plat::Value> out;
          std::unique_ptr<SprotoTypeBase> m;
          // The callback supplies the message for the next struct, so the one from the previous
          // call is complete by then and moves to the list. With three structs, the second and
          // third calls append the first and second messages.
          f.Live().ReadStructs([&]() -> SprotoTypeBase& {
            if (m) out.push_back(ModuleSideOf(std::move(m)));
            m = MakeModuleMessage(fullname);
            return *m;
          });
          // Appends the last message, which no further callback picks up. For an empty list m is
          // still null and the result is empty.
          if (m) out.push_back(ModuleSideOf(std::move(m)));
          return plat::Value::List(std::move(out));
        })
        .Names({"fullname"})
        .MethodFn("read_unknow_data", [](ReaderFace& f) { (void)f.Live(); });
  }
  void Revoke() { reader_ = nullptr; }

 private:
  static double Floor(std::int64_t floor) {
    // Rules out a division by zero and a change of sign; both the single and the list form come
    // through here.
    if (floor <= 0) throw std::invalid_argument("Sproto.SprotoTypeDeserialize.read_decimal: floor must be positive");
    return double(floor);
  }
  StructReader& Live() {
    if (!reader_)
      throw plat::InvalidOperationError("Sproto.SprotoTypeDeserialize: the struct was lent for one decode only");
    return *reader_;
  }
  StructReader* reader_ = nullptr;
};

}  // namespace

// The function-local static registers the type on first use, so callers in other static
// initializers get a valid type whatever the order of initialization.
const plat::Type& ProtocolBaseType() {
  static const plat::Type& t = Framework("Sproto.ProtocolBase", &plat::Object::StaticType(), typeid(ProtocolBase));
  return t;
}

const plat::Type& SprotoTypeBaseType() {
  static const plat::Type& t =
      Framework("Sproto.SprotoTypeBase", &plat::Object::StaticType(), typeid(SprotoTypeBase));
  return t;
}

// Evaluating the base argument registers Sproto.ProtocolBase first, if that has not happened yet.
const plat::Type& ProtocolBaseAdaptor::AdaptorType() {
  static const plat::Type& t =
      Framework("Sproto.ProtocolBaseAdaptor+Adaptor", &ProtocolBaseType(), typeid(ProtocolBaseAdaptor::Adaptor));
  return t;
}

const plat::Type& SprotoTypeBaseAdaptor::AdaptorType() {
  static const plat::Type& t = Framework("Sproto.SprotoTypeBaseAdaptor+Adaptor", &SprotoTypeBaseType(),
                                         typeid(SprotoTypeBaseAdaptor::Adaptor));
  return t;
}

// Known by name from the start: a module declares its message and protocol classes when its
// image loads, before it runs the interpreter set-up.
[[maybe_unused]] const plat::Type* const kSprotoTypes[] = {&ProtocolBaseType(), &SprotoTypeBaseType()};

int SprotoTypeBaseAdaptor::Adaptor::encode(SprotoStream& stream) const {
  // Shared ownership lets the module keep the face beyond this call; the guard below then leaves
  // it revoked, not dangling.
  auto face = std::make_shared<StreamFace>(&stream);
  // Works from a destructor so that the stream is also withdrawn when the forwarded call or the
  // conversion of its result throws.
  struct Revoke {
    StreamFace& f;
    ~Revoke() { f.Revoke(); }
  } revoke{*face};
  const plat::Value a[] = {plat::Value(std::static_pointer_cast<plat::Object>(face))};
  plat::Value size;
  // A call that is not forwarded and a null result both count as size 0.
  if (!link.Forward(mencode, "encode", a, &size, false)) return 0;
  return size.IsNull() ? 0 : size.As<std::int32_t>();
}

int SprotoTypeBaseAdaptor::Adaptor::Tag() const {
  plat::Value tag;
  if (!link.Forward(mTag, "Tag", {}, &tag, false)) return 0;
  return tag.IsNull() ? 0 : tag.As<std::int32_t>();
}

// Looks the name up once and caches it; without a module type it stays empty and the next call
// tries again. The returned view points into typeName_, so it must not outlive the adaptor.
std::string_view SprotoTypeBaseAdaptor::Adaptor::TypeName() const {
  if (typeName_.empty() && link.ModuleType()) typeName_ = link.ModuleType()->FullName();
  return typeName_;
}

void SprotoTypeBaseAdaptor::Adaptor::decode(StructReader& reader) {
  auto face = std::make_shared<ReaderFace>(&reader);
  // Restores the state on every way out, exceptions included. The previous face is saved because
  // decode() can be entered again on the same message: the inner call puts the outer face back
  // when it ends, and the outermost one leaves null.
  struct Lend {
    Adaptor& a;
    ReaderFace& f;
    std::shared_ptr<plat::Object> before;
    ~Lend() {
      f.Revoke();
      a.reading_ = std::move(before);
    }
  } lend{*this, *face, std::move(reading_)};
  // Must follow the guard, which has just moved the previous face out of reading_, and precede the
  // forwarded call, during which the module reads self.deserialize.
  reading_ = face;
  link.Forward(mdecode, "decode", {}, nullptr, false);
}

namespace {

// self.deserialize of a module message, inside its decode().
bool AddMessageMembers() {
  plat::Member m;
  m.name = "deserialize";
  m.isProperty = true;
  m.type = &ReaderFace::StaticType();
  // Looks the face up on each read. Outside decode() reading_ is null, so the property throws
  // rather than returning null; an object that is not a message adaptor gets the same error.
  m.get = [](const plat::Value& self) {
    const auto* a = dynamic_cast<const SprotoTypeBaseAdaptor::Adaptor*>(self.ObjectOrBridge());
    if (!a || !a->Reading())
      throw plat::InvalidOperationError("Sproto.SprotoTypeBase.deserialize: read it inside decode() only");
    return plat::Value(a->Reading());
  };
  // The accessor returns a const type, so the cast is needed to add a member after registration.
  const_cast<plat::Type&>(SprotoTypeBaseType()).AddMember(std::move(m));
  return true;
}
[[maybe_unused]] const bool kMessageMembers = AddMessageMembers();

}  // namespace

}  // namespace Sproto

// ---- the scene components and component-like entities ----

void BehaviourBinderAdaptor::Adaptor::Update() {
  // The qualified base call bypasses virtual dispatch; a plain Update() would come back to this
  // override and recurse. The base version runs the hosted entities, so once the module takes the
  // call this line no longer runs them. The other two frame passes work the same way.
  if (!link.Forward(mUpdate, "Update", {}, nullptr)) BehaviourBinder::Update();
}
void BehaviourBinderAdaptor::Adaptor::FixedUpdate() {
  if (!link.Forward(mFixedUpdate, "FixedUpdate", {}, nullptr)) BehaviourBinder::FixedUpdate();
}
void BehaviourBinderAdaptor::Adaptor::LateUpdate() {
  if (!link.Forward(mLateUpdate, "LateUpdate", {}, nullptr)) BehaviourBinder::LateUpdate();
}
// The base version drops the hosted entities; it is called from here only when the module does not
// take the call.
void BehaviourBinderAdaptor::Adaptor::OnDestroy() {
  if (!link.Forward(mOnDestroy, "OnDestroy", {}, nullptr)) BehaviourBinder::OnDestroy();
}
// The base versions of both visibility hooks are empty, so an untaken call has no effect.
void BehaviourBinderAdaptor::Adaptor::OnBecameVisible() {
  if (!link.Forward(mOnBecameVisible, "OnBecameVisible", {}, nullptr)) BehaviourBinder::OnBecameVisible();
}
void BehaviourBinderAdaptor::Adaptor::OnBecameInvisible() {
  if (!link.Forward(mOnBecameInvisible, "OnBecameInvisible", {}, nullptr)) BehaviourBinder::OnBecameInvisible();
}

// The base hooks of the entity are all empty, so a module class needs to define only those it
// uses; the rest do nothing.
void ScenoLikeEntityAdaptor::Adaptor::OnEnable() {
  if (!link.Forward(mOnEnable, "OnEnable", {}, nullptr)) ScenoLikeEntity::OnEnable();
}
void ScenoLikeEntityAdaptor::Adaptor::Start() {
  if (!link.Forward(mStart, "Start", {}, nullptr)) ScenoLikeEntity::Start();
}
void ScenoLikeEntityAdaptor::Adaptor::Update() {
  if (!link.Forward(mUpdate, "Update", {}, nullptr)) ScenoLikeEntity::Update();
}
void ScenoLikeEntityAdaptor::Adaptor::OnDisable() {
  if (!link.Forward(mOnDisable, "OnDisable", {}, nullptr)) ScenoLikeEntity::OnDisable();
}
void ScenoLikeEntityAdaptor::Adaptor::OnDestroy() {
  if (!link.Forward(mOnDestroy, "OnDestroy", {}, nullptr)) ScenoLikeEntity::OnDestroy();
}
void ScenoLikeEntityAdaptor::Adaptor::LateUpdate() {
  if (!link.Forward(mLateUpdate, "LateUpdate", {}, nullptr)) ScenoLikeEntity::LateUpdate();
}
void ScenoLikeEntityAdaptor::Adaptor::FixedUpdate() {
  if (!link.Forward(mFixedUpdate, "FixedUpdate", {}, nullptr)) ScenoLikeEntity::FixedUpdate();
}

// Forwards destruction alone among the view binder's hooks here, with the base version as the
// fallback.
void ViewBinderAdaptor::Adaptor::OnDestroy() {
  if (!link.Forward(mOnDestroy, "OnDestroy", {}, nullptr)) ViewBinder::OnDestroy();
}

}  // namespace Tavorine
