#pragma once
// What the host gives Lua: the natives the class library calls, and the boxes in which host values
// without a Lua form (framework and scene objects, type descriptors, callbacks, byte arrays, math
// values) live in Lua. A box of an object reaches its members through the type registry by name:
// obj.Field, obj.Field = v, obj:Method(a, b) (by parameter count); a box of a type its statics:
// T.Method(a), T.Field; a box of a callback is called like a function.
#include <memory>

#include <lua.hpp>

#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/Value.h"

namespace Tavorine {
class LuaDomain;
}

namespace Tavorine::lua {

// The domain a state (or one of its coroutines) belongs to; the domain sets it in the state's
// extra space.
LuaDomain& DomainOf(lua_State* L);

void OpenBoxes(lua_State* L);
// The class library's argument: its natives and the `hotfix` API table.
void PushNatives(lua_State* L);

void PushBox(lua_State* L, plat::Value v);
const plat::Value* ToBox(lua_State* L, int idx);

// The framework-side object of a script object, owned by a userdata.
void PushBridge(lua_State* L, std::unique_ptr<plat::Object> bridge);
plat::Object* BridgeIn(lua_State* L, int idx);

}  // namespace Tavorine::lua
