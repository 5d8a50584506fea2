#pragma once
// How the hot-fix host runs the game-rules module. The plug-in configuration picks it by naming
// one of the service classes:
//   Reflect      the image is a native module, driven through the type registry
//   Interpreter  the image runs in the script interpreter
//   NativeCode   what the plain service class reports; it still runs the interpreter
//   Mendo        no service class reports it; one that did would run the interpreter
#include <cstdint>

#include "Platform/Runtime/Enum.h"

namespace Tavorine {

enum class HotfixMode : std::int32_t { Reflect = 0, Interpreter = 1, NativeCode = 2, Mendo = 3 };
PLAT_ENUM(HotfixMode, "Tavorine.HotfixMode", Reflect, Interpreter, NativeCode, Mendo)

}  // namespace Tavorine
