#include "Tavorine/Hotfix/Lua/BridgeLink.h"

#include <lua.hpp>

#include "Tavorine/Hotfix/Lua/LuaObject.h"

namespace Tavorine {

BridgeLink::BridgeLink(LuaDomain& domain, const plat::Type& moduleType, const plat::Object* bridge)
    : domain_(domain.weak_from_this()),
      raw_(&domain),
      class_(domain.ClassOf(moduleType)),
      type_(&moduleType),
      bridge_(bridge) {}

bool BridgeLink::Forward(Slot& slot, std::string_view name, std::span<const plat::Value> args, plat::Value* result,
                         bool marked) const {
  // The bridge lives inside the domain's interpreter, so a live bridge has a live domain; the
  // check costs one load, where locking would cost two atomic updates per forwarded call.
  if (!class_ || domain_.expired()) return false;
  LuaDomain* d = raw_;
  if (slot.generation != d->Generation() || slot.fn == LUA_NOREF) {
    // A miss is looked up again on the next call (the class may gain the method); the domain's
    // own cache keeps that look-up cheap.
    slot.fn = d->Resolve(*class_, name, args.size(), false);
    slot.generation = d->Generation();
  }
  if (slot.fn == LUA_NOREF) return false;
  if (marked && slot.invoking) return false;
  struct Mark {
    bool* flag;
    ~Mark() {
      if (flag) *flag = false;
    }
  } mark{marked ? &slot.invoking : nullptr};
  if (marked) slot.invoking = true;
  d->CallBridged(slot.fn, bridge_, args, result);
  return true;
}

std::string BridgeLink::Text() const {
  if (!type_) return {};
  if (std::shared_ptr<LuaDomain> d = domain_.lock(); d && class_) {
    Slot slot;
    plat::Value text;
    if (Forward(slot, "ToString", {}, &text, false)) return text.ToString();
  }
  return type_->FullName();
}

plat::Value BridgeLink::Instance() const {
  std::shared_ptr<LuaDomain> d = domain_.lock();
  if (!d || !bridge_) return {};
  return plat::Value(std::shared_ptr<plat::ScriptObject>(d->InstanceOf(bridge_)));
}

}  // namespace Tavorine
