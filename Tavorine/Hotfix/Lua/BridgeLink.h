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
  // One forwarded operation: the module method found for it (its function reference, valid
  // while the domain's generation stays) and its re-entry mark.
  struct Slot {
    int fn = -2;  // LUA_NOREF
    std::uint64_t generation = 0;
    bool invoking = false;
  };

  BridgeLink() = default;
  BridgeLink(LuaDomain& domain, const plat::Type& moduleType, const plat::Object* bridge);

  bool Linked() const { return class_ != nullptr; }
  const plat::Type* ModuleType() const { return type_; }

  // Runs the module's `name` of args.size() parameters with the arguments; `result`, when given,
  // receives its result. `marked`: the operation has a re-entry mark.
  bool Forward(Slot& slot, std::string_view name, std::span<const plat::Value> args, plat::Value* result,
               bool marked = true) const;
  // The text form: the module's ToString() when it declares one, else the module type's full name.
  std::string Text() const;
  // The script object, for callers that pass it on.
  plat::Value Instance() const;

 private:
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
