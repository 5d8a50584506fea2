#pragma once
// How the hot-fix host runs the game-rules module.
#include <cstdint>

namespace Tavorine {

enum class HotfixMode : std::int32_t { Reflect = 0, Interpreter = 1, NativeCode = 2, Mendo = 3 };

}  // namespace Tavorine
