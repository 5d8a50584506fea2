#include "Tavorine/Services/UI/UIBridges.h"

#include "Tavorine/Hotfix/Lua/LuaDomain.h"
#include "Tavorine/Hotfix/Lua/LuaObject.h"
#include "Tavorine/Services/UI/UIAdaptors.h"

namespace Tavorine {
namespace {

// The adaptor finds its script object through the domain, which may be gone by then.
template <class A>
BridgeFactory Factory(std::weak_ptr<LuaDomain> w) {
  return [w](const plat::Type& moduleType) -> std::unique_ptr<plat::Object> {
    auto a = std::make_unique<A>(moduleType);
    a->SetScript([w, raw = a.get()] {
      auto d = w.lock();
      return d ? plat::Value(std::shared_ptr<plat::ScriptObject>(d->InstanceOf(raw))) : plat::Value();
    });
    return a;
  };
}

}  // namespace

void InstallUIBridges(LuaDomain& domain) {
  std::weak_ptr<LuaDomain> w = domain.shared_from_this();
  domain.AddBridgeFactory(GameView::StaticType(), Factory<GameViewAdaptor>(w));
  domain.AddBridgeFactory(UIPopValue::StaticType(), Factory<UIPopValueAdaptor>(w));
}

}  // namespace Tavorine
