#pragma once
// How the hot-fix host runs the game-rules module.
#include <cstdint>

#include "Platform/Runtime/Enum.h"

namespace Tavorine {

enum class HotfixMode : std::int32_t { Reflect = 0, Interpreter = 1, NativeCode = 2, Mendo = 3 };
PLAT_ENUM(HotfixMode, "Tavorine.HotfixMode", Reflect, Interpreter, NativeCode, Mendo)

}  // namespace Tavorine
