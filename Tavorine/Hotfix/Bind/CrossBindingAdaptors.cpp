#include "Tavorine/Hotfix/Bind/CrossBindingAdaptors.h"

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Tavorine/Services/Net/Rpc/SprotoStream.h"

namespace Tavorine {
namespace Sproto {
namespace {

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
  void Revoke() { stream_ = nullptr; }

 private:
  SprotoStream& Live() {
    if (!stream_) throw plat::InvalidOperationError("Sproto.SprotoStream: the stream was lent for one encode only");
    return *stream_;
  }
  SprotoStream* stream_ = nullptr;
};

}  // namespace

const plat::Type& ProtocolBaseType() {
  static const plat::Type& t = Framework("Sproto.ProtocolBase", &plat::Object::StaticType(), typeid(ProtocolBase));
  return t;
}

const plat::Type& SprotoTypeBaseType() {
  static const plat::Type& t =
      Framework("Sproto.SprotoTypeBase", &plat::Object::StaticType(), typeid(SprotoTypeBase));
  return t;
}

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
  auto face = std::make_shared<StreamFace>(&stream);
  struct Revoke {
    StreamFace& f;
    ~Revoke() { f.Revoke(); }
  } revoke{*face};
  const plat::Value a[] = {plat::Value(std::static_pointer_cast<plat::Object>(face))};
  plat::Value size;
  if (!link.Forward(mencode, "encode", a, &size, false)) return 0;
  return size.IsNull() ? 0 : size.As<std::int32_t>();
}

int SprotoTypeBaseAdaptor::Adaptor::Tag() const {
  plat::Value tag;
  if (!link.Forward(mTag, "Tag", {}, &tag, false)) return 0;
  return tag.IsNull() ? 0 : tag.As<std::int32_t>();
}

std::string_view SprotoTypeBaseAdaptor::Adaptor::TypeName() const {
  if (typeName_.empty() && link.ModuleType()) typeName_ = link.ModuleType()->FullName();
  return typeName_;
}

void SprotoTypeBaseAdaptor::Adaptor::decode(StructReader&) { link.Forward(mdecode, "decode", {}, nullptr, false); }

}  // namespace Sproto

// ---- the scene components and component-like entities ----

void BehaviourBinderAdaptor::Adaptor::Update() {
  if (!link.Forward(mUpdate, "Update", {}, nullptr)) BehaviourBinder::Update();
}
void BehaviourBinderAdaptor::Adaptor::FixedUpdate() {
  if (!link.Forward(mFixedUpdate, "FixedUpdate", {}, nullptr)) BehaviourBinder::FixedUpdate();
}
void BehaviourBinderAdaptor::Adaptor::LateUpdate() {
  if (!link.Forward(mLateUpdate, "LateUpdate", {}, nullptr)) BehaviourBinder::LateUpdate();
}
void BehaviourBinderAdaptor::Adaptor::OnDestroy() {
  if (!link.Forward(mOnDestroy, "OnDestroy", {}, nullptr)) BehaviourBinder::OnDestroy();
}
void BehaviourBinderAdaptor::Adaptor::OnBecameVisible() {
  if (!link.Forward(mOnBecameVisible, "OnBecameVisible", {}, nullptr)) BehaviourBinder::OnBecameVisible();
}
void BehaviourBinderAdaptor::Adaptor::OnBecameInvisible() {
  if (!link.Forward(mOnBecameInvisible, "OnBecameInvisible", {}, nullptr)) BehaviourBinder::OnBecameInvisible();
}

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

void ViewBinderAdaptor::Adaptor::OnDestroy() {
  if (!link.Forward(mOnDestroy, "OnDestroy", {}, nullptr)) ViewBinder::OnDestroy();
}

}  // namespace Tavorine
