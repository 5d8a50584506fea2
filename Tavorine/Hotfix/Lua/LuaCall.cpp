/*
 * Carries a C++ exception through Lua as a userdata box: PushException fills it, MessageHandler
 * passes it on unchanged, and RaiseFromLua rethrows what it holds. Other Lua errors leave as
 * ScriptError. OpenErrors must run before the first PushException, since a box without the
 * metatable is neither recognised nor destroyed.
 */
#include "Tavorine/Hotfix/Lua/LuaCall.h"

#include <new>
#include <string>

#include "Platform/Base/ExceptionText.h"
#include "Tavorine/Hotfix/HotfixErrors.h"

namespace Tavorine::lua {
namespace {

constexpr const char* kErrorMeta = "Tavorine.Error";

struct ErrorBox {
  std::exception_ptr error;
  std::string text;
};

std::string TextOf(const std::exception_ptr& e) { return plat::DescribeException(e, "unknown C++ exception"); }

ErrorBox* ToErrorBox(lua_State* L, int idx) {
  return static_cast<ErrorBox*>(luaL_testudata(L, idx, kErrorMeta));
}

int ErrorGc(lua_State* L) {
  // Lua frees only the raw block, so the members placed there by PushException are destroyed by
  // hand.
  if (ErrorBox* b = ToErrorBox(L, 1)) b->~ErrorBox();
  return 0;
}

int ErrorText(lua_State* L) {
  ErrorBox* b = ToErrorBox(L, 1);
  lua_pushstring(L, b ? b->text.c_str() : "error");
  return 1;
}

}  // namespace

void OpenErrors(lua_State* L) {
  luaL_newmetatable(L, kErrorMeta);
  lua_pushcfunction(L, ErrorGc);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, ErrorText);
  lua_setfield(L, -2, "__tostring");
  lua_pop(L, 1);
}

void PushException(lua_State* L, std::exception_ptr e) {
  std::string text = TextOf(e);
  void* mem = lua_newuserdatauv(L, sizeof(ErrorBox), 0);
  new (mem) ErrorBox{std::move(e), std::move(text)};
  luaL_setmetatable(L, kErrorMeta);
}

// Adds the Lua traceback to a Lua error; C++ errors travel as they are.
int MessageHandler(lua_State* L) {
  if (ToErrorBox(L, 1)) return 1;
  const char* msg = lua_tostring(L, 1);
  if (!msg) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) return 1;
    msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
  }
  // Level 1 starts the trace at the function that raised the error, leaving out this handler.
  luaL_traceback(L, L, msg, 1);
  return 1;
}

[[noreturn]] void RaiseFromLua(lua_State* L, int status) {
  if (ErrorBox* b = ToErrorBox(L, -1)) {
    // This copy keeps the exception alive once the pop lets Lua collect the box.
    std::exception_ptr e = b->error;
    lua_pop(L, 1);
    std::rethrow_exception(e);
  }
  std::string text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "Lua error";
  lua_pop(L, 1);
  if (status == LUA_ERRERR) text = "error while reporting a Lua error: " + text;
  throw ScriptError(text);
}

void ProtectedCall(lua_State* L, int nargs, int nresults) {
  // With top 5 and two arguments the function is at 3; the handler takes slot 3 and the function
  // moves to 4. Results or the error then start at 4, and removing the handler shifts them down to
  // 3.
  int fn = lua_gettop(L) - nargs;
  lua_pushcfunction(L, MessageHandler);
  lua_insert(L, fn);
  int status = lua_pcall(L, nargs, nresults, fn);
  lua_remove(L, fn);
  if (status != LUA_OK) RaiseFromLua(L, status);
}

}  // namespace Tavorine::lua
