/*
 * Registers the interpreter-mode service's parameterless constructor, so the runtime can create it
 * by type.
 */
#include "Tavorine/Hotfix/Service/HotFixService_Interpreter.h"

#include "Platform/Runtime/TypeBuilder.h"

namespace Tavorine {

void HotFixService_Interpreter::Reflect(plat::TypeBuilder<HotFixService_Interpreter>& t) { t.Constructor<>(); }

}  // namespace Tavorine
