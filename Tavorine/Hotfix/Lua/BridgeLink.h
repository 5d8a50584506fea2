#pragma once
// How a bridge reaches its script object. A bridge is the framework-side object of a module
// object whose class derives from a framework class: it derives from that class and forwards the
// class's overridable operations to the module's methods of the same name and parameter count
// (declared by the module class or a module base; the framework class is not searched).
//
//   void Update() override {
//     if (!link.Forward(mUpdate, "Update", {}, nullptr)) ScenoLikeEntity::Update();
//   }
//
// Forward answers false (the caller runs the framework's own operation, or the fixed default)
// when the module declares no such method, or when the operation's re-entry mark is set: the
// module's method is running and called the base operation (hotfix.base(self):Update()), which
// then runs once, not again the module's. The mark is cleared however the method ends. A bridge
// made by plain construction has no script object and always runs the framework's own.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "Platform/Runtime/Value.h"
#include "Tavorine/Hotfix/Lua/LuaDomain.h"

namespace Tavorine {

class BridgeLink {
 public:
  static constexpr int kNoRef = -2;  // LUA_NOREF

  // One forwarded operation: the module method found for it (its function reference, valid
  // while the domain's generation stays) and its re-entry mark.
  struct Slot {
    int fn = kNoRef;
    std::uint64_t generation = 0;
    bool invoking = false;
  };

  BridgeLink() = default;
  BridgeLink(LuaDomain& domain, const plat::Type& moduleType, const plat::Object* bridge);

  bool Linked() const { return class_ != nullptr; }
  const plat::Type* ModuleType() const { return type_; }

  // Runs the module's `name` of args.size() parameters with the arguments; `result`, when given,
  // receives its result. `marked`: the operation has a re-entry mark.
  // Inline: the per-frame path of every bridge.
  bool Forward(Slot& slot, std::string_view name, std::span<const plat::Value> args, plat::Value* result,
               bool marked = true) const {
    // The bridge lives inside the domain's interpreter, so a live bridge has a live domain; the
    // check costs one load, where locking would cost two atomic updates per forwarded call.
    if (!class_ || domain_.expired()) return false;
    if (slot.generation != raw_->Generation() || slot.fn == kNoRef) [[unlikely]]
      Resolve(slot, name, args.size());
    if (slot.fn == kNoRef || (marked && slot.invoking)) return false;
    if (!marked) {
      raw_->CallBridged(slot.fn, bridge_, args, result);
      return true;
    }
    // The mark is cleared however the method ends.
    struct Mark {
      bool& flag;
      ~Mark() { flag = false; }
    } mark{slot.invoking};
    slot.invoking = true;
    raw_->CallBridged(slot.fn, bridge_, args, result);
    return true;
  }
  // The text form: the module's ToString() when it declares one, else the module type's full name.
  std::string Text() const;
  // The script object, for callers that pass it on.
  plat::Value Instance() const;

 private:
  void Resolve(Slot& slot, std::string_view name, std::size_t arity) const;

  std::weak_ptr<LuaDomain> domain_;  // liveness; the calls go through raw_ (main thread only)
  LuaDomain* raw_ = nullptr;
  const LuaClass* class_ = nullptr;
  const plat::Type* type_ = nullptr;
  const plat::Object* bridge_ = nullptr;
};

// The factory a domain uses to make bridges of type B (default-constructible, with a public
// BridgeLink `link`).
template <class B>
BridgeFactory BridgeFactoryOf(LuaDomain& domain) {
  return [w = domain.weak_from_this()](const plat::Type& moduleType) -> std::unique_ptr<plat::Object> {
    auto d = w.lock();
    if (!d) return nullptr;
    auto b = std::make_unique<B>();
    b->link = BridgeLink(*d, moduleType, b.get());
    return b;
  };
}

}  // namespace Tavorine
