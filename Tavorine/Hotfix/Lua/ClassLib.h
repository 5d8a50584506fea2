#pragma once
#include <string_view>

namespace Tavorine::lua {

// The class library's Lua source (Lua/ClassLib.lua), built into the host.
extern const std::string_view kClassLibSource;

}  // namespace Tavorine::lua
