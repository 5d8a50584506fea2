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

static_assert(BridgeLink::Slot{}.fn == LUA_NOREF);

void BridgeLink::Resolve(Slot& slot, std::string_view name, std::size_t arity) const {
  // A miss is looked up again on the next call (the class may gain the method); the domain's
  // own cache keeps that look-up cheap.
  slot.fn = raw_->Resolve(*class_, name, arity, false);
  slot.generation = raw_->Generation();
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
