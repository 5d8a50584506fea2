/*
 * Registers one bridge factory per adaptor, keyed by the adaptor's base type and built for the
 * same domain that receives it.
 */
#include "Tavorine/Services/UI/UIBridges.h"

#include "Tavorine/Hotfix/Lua/LuaDomain.h"
#include "Tavorine/Services/UI/UIAdaptors.h"

namespace Tavorine {

void InstallUIBridges(LuaDomain& domain) {
  domain.AddBridgeFactory(GameViewAdaptor::BaseType(), BridgeFactoryOf<GameViewAdaptor::Adaptor>(domain));
  domain.AddBridgeFactory(UIPopValueAdaptor::BaseType(), BridgeFactoryOf<UIPopValueAdaptor::Adaptor>(domain));
}

}  // namespace Tavorine
