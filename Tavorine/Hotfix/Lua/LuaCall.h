#pragma once
// The boundary between Lua and C++. Neither side's errors unwind through the other's frames:
// - C++ calls Lua only through ProtectedCall, which turns a Lua error into a C++ exception (the
//   original C++ exception when one was raised through Lua, else ScriptError with a traceback);
// - every lua_CFunction the host gives Lua is Guarded: a C++ exception becomes a Lua error only
//   after every C++ object of the call has been destroyed.
// Guarded bodies use only Lua API calls that cannot raise (raw access, pushes); the domain's
// allocator aborts instead of raising a memory error.
#include <exception>

#include <lua.hpp>

namespace Tavorine::lua {

// Calls the function below `nargs` arguments on the top of the stack, leaving `nresults` results.
void ProtectedCall(lua_State* L, int nargs, int nresults);
// The same, when the caller pushed the message handler (PushHandler) below the function: nothing
// needs moving on the stack. The handler stays. Inline: it is the per-frame path.
int MessageHandler(lua_State* L);                          // adds the traceback
[[noreturn]] void RaiseFromLua(lua_State* L, int status);  // throws the error on the top
inline int PushHandler(lua_State* L) {
  lua_pushcfunction(L, MessageHandler);
  return lua_gettop(L);
}
inline void ProtectedCall(lua_State* L, int nargs, int nresults, int handler) {
  int status = lua_pcall(L, nargs, nresults, handler);
  if (status != LUA_OK) [[unlikely]] RaiseFromLua(L, status);
}

// Pushes the current C++ exception as a Lua error object (a userdata holding it).
void PushException(lua_State* L, std::exception_ptr e);
// Registers the metatable of error objects; once per state.
void OpenErrors(lua_State* L);

template <int (*F)(lua_State*)>
int Guarded(lua_State* L) {
  int n = -1;
  try {
    n = F(L);
  } catch (...) {
    PushException(L, std::current_exception());
  }
  if (n < 0) return lua_error(L);
  return n;
}

// Restores the stack top when the scope ends, whatever happened in it.
class StackGuard {
 public:
  explicit StackGuard(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
  StackGuard(lua_State* L, int top) : L_(L), top_(top) {}
  ~StackGuard() { lua_settop(L_, top_); }
  int Top() const { return top_; }
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;

 private:
  lua_State* L_;
  int top_;
};

}  // namespace Tavorine::lua
