#pragma once
// The bridges of the framework classes a game-rules module's Lua classes may derive from, beside
// the window views' and back-key handlers' (Services/UI/UIAdaptors.h). Each nested Adaptor
// derives from the covered class and forwards its overridable operations to the module's methods
// of the same name and parameter count (BridgeLink); without one it runs the covered class's own
// operation, or answers the fixed default (0 for encode and Tag; decode does nothing).
//
// The bridges of BehaviourBinder and ViewBinder are components made by plain construction: no
// scene object carries them, so the engine calls none of their hooks; the forwarded hooks run
// only when something calls them.
#include <memory>
#include <string>
#include <string_view>

#include "Tavorine/Core/Scene/BehaviourBinder.h"
#include "Tavorine/Core/Scene/ScenoLikeEntity.h"
#include "Tavorine/Hotfix/Lua/BridgeLink.h"
#include "Tavorine/Services/Net/Rpc/ProtocolBase.h"
#include "Tavorine/Services/Net/Rpc/SprotoTypeBase.h"
#include "Tavorine/Services/UI/ViewBinder.h"

namespace Tavorine {

namespace Sproto {

// The sproto bases as the type registry knows them (a module class names them as its base).
const plat::Type& ProtocolBaseType();
const plat::Type& SprotoTypeBaseType();
// Links the by-name faces of the RPC layer (Sproto.SprotoRpc, RpcRequest, RpcInfo, the table).
bool SprotoByNameLinked();
// A new message of the module type with that full name, made by the hot-fix host
// (CoreUtils.hotService) and owning the module's object. SprotoError when there is no host or
// the type is no Sproto.SprotoTypeBase; the host's own error when it defines no such type.
std::unique_ptr<SprotoTypeBase> MakeModuleMessage(std::string_view fullName);
// The object a module handler receives for a decoded message: the module's own object for a
// module message, the message itself for a compiled one that is a runtime object.
plat::Value ModuleSideOf(std::unique_ptr<SprotoTypeBase> message);

struct ProtocolBaseAdaptor {
  static const plat::Type& BaseType() { return ProtocolBaseType(); }
  static const plat::Type& AdaptorType();

  // Nothing to forward but the text form; the module's constructor fills the table.
  class Adaptor final : public plat::Object, public ProtocolBase {
   public:
    BridgeLink link;
    const plat::Type& GetType() const override { return AdaptorType(); }
    std::string ToString() const override { return link.Linked() ? link.Text() : plat::Object::ToString(); }
  };
};

struct SprotoTypeBaseAdaptor {
  static const plat::Type& BaseType() { return SprotoTypeBaseType(); }
  static const plat::Type& AdaptorType();

  class Adaptor final : public plat::Object, public SprotoTypeBase {
   public:
    BridgeLink link;
    const plat::Type& GetType() const override { return AdaptorType(); }
    // The module's encode(stream), which writes the struct at the stream's position and answers
    // its size; 0 without one.
    int encode(SprotoStream& stream) const override;
    // The module's Tag(); 0 without one.
    int Tag() const override;
    std::string_view TypeName() const override;
    void clear() override {}
    std::string ToString() const override { return link.Linked() ? link.Text() : plat::Object::ToString(); }
    // The reader the module's decode() reads its fields from (self.deserialize), lent for that one
    // call; null outside it.
    const std::shared_ptr<plat::Object>& Reading() const { return reading_; }

   protected:
    // The module's decode(), reading the struct through self.deserialize.
    void decode(StructReader& reader) override;

   private:
    std::shared_ptr<plat::Object> reading_;
    mutable BridgeLink::Slot mencode, mTag;
    BridgeLink::Slot mdecode;
    mutable std::string typeName_;
  };
};

}  // namespace Sproto

struct BehaviourBinderAdaptor {
  static const plat::Type& BaseType() { return BehaviourBinder::StaticType(); }

  class Adaptor final : public BehaviourBinder {
    PLAT_COMPONENT(Adaptor, BehaviourBinder, "Tavorine.BehaviourBinderAdaptor+Adaptor")

   public:
    Adaptor() = default;
    BridgeLink link;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    std::string ToString() const override { return link.Linked() ? link.Text() : BehaviourBinder::ToString(); }

   private:
    BridgeLink::Slot mUpdate, mFixedUpdate, mLateUpdate, mOnDestroy, mOnBecameVisible, mOnBecameInvisible;
  };
};

struct ScenoLikeEntityAdaptor {
  static const plat::Type& BaseType() { return ScenoLikeEntity::StaticType(); }

  class Adaptor final : public ScenoLikeEntity {
    PLAT_TYPE(Adaptor, ScenoLikeEntity, "Tavorine.ScenoLikeEntityAdaptor+Adaptor")

   public:
    Adaptor() = default;
    BridgeLink link;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    std::string ToString() const override { return link.Linked() ? link.Text() : ScenoLikeEntity::ToString(); }

   private:
    BridgeLink::Slot mOnEnable, mStart, mUpdate, mOnDisable, mOnDestroy, mLateUpdate, mFixedUpdate;
  };
};

struct ViewBinderAdaptor {
  static const plat::Type& BaseType() { return ViewBinder::StaticType(); }

  class Adaptor final : public ViewBinder {
    PLAT_COMPONENT(Adaptor, ViewBinder, "Tavorine.ViewBinderAdaptor+Adaptor")

   public:
    Adaptor() = default;
    BridgeLink link;
    void OnDestroy() override;
    std::string ToString() const override { return link.Linked() ? link.Text() : ViewBinder::ToString(); }

   private:
    BridgeLink::Slot mOnDestroy;
  };
};

}  // namespace Tavorine
