/*
 * Registers the reflection-mode service's parameterless constructor, so the runtime can create it
 * by type.
 */
#include "Tavorine/Hotfix/Service/HotFixService_Reflect.h"

#include "Platform/Runtime/TypeBuilder.h"

namespace Tavorine {

void HotFixService_Reflect::Reflect(plat::TypeBuilder<HotFixService_Reflect>& t) { t.Constructor<>(); }

}  // namespace Tavorine
