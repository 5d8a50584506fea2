#include "Tavorine/Hotfix/Lua/LuaDomain.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <typeinfo>

#include <fmt/format.h>
#include <lua.hpp>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Tavorine/Hotfix/HotfixErrors.h"
#include "Tavorine/Hotfix/Lua/ClassLib.h"
#include "Tavorine/Hotfix/Lua/LuaCall.h"
#include "Tavorine/Hotfix/Lua/LuaNatives.h"
#include "Tavorine/Hotfix/Lua/LuaObject.h"

namespace Tavorine {
namespace {

// Running out of memory inside the interpreter is fatal, as it is for the rest of the process: a
// Lua memory error would otherwise unwind through C++ frames.
void* Allocate(void*, void* ptr, std::size_t, std::size_t nsize) {
  if (nsize == 0) {
    std::free(ptr);
    return nullptr;
  }
  void* p = std::realloc(ptr, nsize);
  if (!p) {
    std::fputs("Lua domain: out of memory\n", stderr);
    std::abort();
  }
  return p;
}

int Panic(lua_State* L) {
  const char* msg = lua_tostring(L, -1);
  std::fprintf(stderr, "Lua domain: unprotected error: %s\n", msg ? msg : "?");
  std::abort();
}

// Errors in finalizers and the module's warn() arrive here, in pieces.
void Warn(void* ud, const char* msg, int tocont) {
  auto* pending = static_cast<std::string*>(ud);
  if (!tocont && pending->empty() && msg[0] == '@') return;  // control messages
  pending->append(msg);
  if (!tocont) {
    plat::Console::Warning("Lua: " + *pending);
    pending->clear();
  }
}

int OpenLibs(lua_State* L) {
  const luaL_Reg libs[] = {{LUA_GNAME, luaopen_base},          {LUA_COLIBNAME, luaopen_coroutine},
                           {LUA_TABLIBNAME, luaopen_table},    {LUA_STRLIBNAME, luaopen_string},
                           {LUA_MATHLIBNAME, luaopen_math},    {LUA_UTF8LIBNAME, luaopen_utf8}};
  for (const luaL_Reg& lib : libs) {
    luaL_requiref(L, lib.name, lib.func, 1);
    lua_pop(L, 1);
  }
  return 0;
}

int NewWeakTable(lua_State* L, const char* mode) {
  lua_newtable(L);
  lua_newtable(L);
  lua_pushstring(L, mode);
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

std::atomic<std::uint64_t> nextSerial{1};

// Which domain's types answer lookups by each assembly name.
std::mutex ownersMu;
std::unordered_map<std::string, std::uint64_t>& Owners() {
  static std::unordered_map<std::string, std::uint64_t> m;
  return m;
}

}  // namespace

LuaDomain::LuaDomain(Key) : serial_(nextSerial++) {}

std::shared_ptr<LuaDomain> LuaDomain::Create(std::string assembly) {
  auto d = std::make_shared<LuaDomain>(Key{});
  d->assembly_ = std::move(assembly);
  {
    std::lock_guard lock(ownersMu);
    plat::TypeRegistry::Get().UnloadAssembly(d->assembly_);
    Owners()[d->assembly_] = d->serial_;
  }
  d->Open();
  return d;
}

LuaDomain::~LuaDomain() {
  if (L_) {
    lua_close(L_);
  }
  std::lock_guard lock(ownersMu);
  auto it = Owners().find(assembly_);
  if (it != Owners().end() && it->second == serial_) {
    plat::TypeRegistry::Get().UnloadAssembly(assembly_);
    Owners().erase(it);
  }
}

void LuaDomain::Open() {
  L_ = lua_newstate(Allocate, nullptr);
  if (!L_) throw std::bad_alloc();
  *static_cast<LuaDomain**>(lua_getextraspace(L_)) = this;  // coroutines inherit it
  lua_atpanic(L_, Panic);
  lua_setwarnf(L_, Warn, &warnPending_);
  lua_pushcfunction(L_, lua::MessageHandler);  // kHandlerSlot, for good
  lua::StackGuard guard(L_);
  lua_pushcfunction(L_, OpenLibs);
  lua::ProtectedCall(L_, 0, 0);
  lua::OpenErrors(L_);
  lua::OpenBoxes(L_);
  bridgesRef_ = NewWeakTable(L_, "k");
  instancesRef_ = NewWeakTable(L_, "v");

  const std::string_view src = lua::kClassLibSource;
  if (luaL_loadbufferx(L_, src.data(), src.size(), "=ClassLib", "t") != LUA_OK)
    throw ModuleLoadError(std::string("the class library does not compile: ") + lua_tostring(L_, -1));
  lua::PushNatives(L_);
  lua::ProtectedCall(L_, 1, 1);
  lua_getfield(L_, -1, "construct");
  constructRef_ = luaL_ref(L_, LUA_REGISTRYINDEX);
}

void LuaDomain::Run(std::span<const std::uint8_t> chunk, const std::string& chunkName) {
  lua::StackGuard guard(L_);
  const char* data = reinterpret_cast<const char*>(chunk.data());
  if (luaL_loadbufferx(L_, data, chunk.size(), ("=" + chunkName).c_str(), "bt") != LUA_OK) {
    std::string why = lua_tostring(L_, -1);
    throw ModuleLoadError(fmt::format("'{}' is not a Lua module image: {}", chunkName, why));
  }
  lua::ProtectedCall(L_, 0, 0);
}

const LuaClass* LuaDomain::FindClass(std::string_view fullName) const {
  auto it = byName_.find(fullName);
  return it == byName_.end() ? nullptr : it->second;
}

const LuaClass* LuaDomain::ClassOf(const plat::Type& type) const {
  auto it = byType_.find(&type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const plat::Type*> LuaDomain::Types() const {
  std::vector<const plat::Type*> out;
  out.reserve(classes_.size());
  for (const auto& c : classes_) out.push_back(c->type);
  return out;
}

std::shared_ptr<LuaObject> LuaDomain::New(const LuaClass& c, std::span<const plat::Value> args) {
  if (c.isEnum) throw plat::TypeLoadError(fmt::format("'{}' is an enum; it has no objects", c.name));
  lua::StackGuard guard(L_);
  if (!lua_checkstack(L_, int(args.size()) + 4)) throw ScriptError("too many arguments for the Lua stack");
  lua_rawgeti(L_, LUA_REGISTRYINDEX, constructRef_);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, c.classRef);
  for (const plat::Value& a : args) PushValue(L_, a);
  lua::ProtectedCall(L_, int(args.size()) + 1, 1);
  return Wrap(L_, -1);
}

int LuaDomain::Resolve(const LuaClass& c, std::string_view name, std::size_t arity, bool isStatic) {
  // One generation for the whole domain, bumped by every method definition: an entry may come
  // from a base class, so a definition on the base must empty its subclasses' caches too. The
  // cached functions are registry references, released here so replaced ones can be collected.
  if (c.cacheGeneration != generation_) {
    for (auto* cache : {&c.methodCache, &c.staticCache})
      for (auto& [n, slots] : *cache)
        for (auto& [a, ref] : slots) luaL_unref(L_, LUA_REGISTRYINDEX, ref);
    c.methodCache.clear();
    c.staticCache.clear();
    c.cacheGeneration = generation_;
  }
  auto& cache = isStatic ? c.staticCache : c.methodCache;
  auto it = cache.find(name);
  // A miss is cached too (LUA_NOREF): a method the module does not override costs one walk, not
  // one per call; a later definition bumps the generation and so ends it.
  if (it != cache.end())
    for (const auto& [a, ref] : it->second)
      if (a == arity) return ref;

  int ref = LUA_NOREF;
  lua::StackGuard guard(L_);
  for (const LuaClass* k = &c; k && ref == LUA_NOREF; k = k->base) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, isStatic ? k->staticsRef : k->methodsRef);
    lua_pushlstring(L_, name.data(), name.size());
    if (lua_rawget(L_, -2) == LUA_TTABLE && lua_rawgeti(L_, -1, lua_Integer(arity)) == LUA_TFUNCTION)
      ref = luaL_ref(L_, LUA_REGISTRYINDEX);
    lua_settop(L_, guard.Top());
  }
  if (it == cache.end()) it = cache.emplace(std::string(name), LuaClass::Slots{}).first;
  it->second.emplace_back(arity, ref);
  return ref;
}

bool LuaDomain::Call(const LuaClass& c, const LuaObject* self, std::string_view method,
                     std::span<const plat::Value> args, plat::Value& result) {
  int fn = Resolve(c, method, args.size(), self == nullptr);
  if (fn == LUA_NOREF) return false;
  result = CallResolved(fn, self, args);
  return true;
}

plat::Value LuaDomain::CallResolved(int fn, const LuaObject* self, std::span<const plat::Value> args) {
  plat::Value result;
  CallResolvedInto(fn, self, args, &result);
  return result;
}

void LuaDomain::CallResolvedInto(int fn, const LuaObject* self, std::span<const plat::Value> args,
                                 plat::Value* result) {
  // While no function runs on the main stack (a call from the host's frame), the handler waits in
  // its slot; a call made from inside one (Lua -> host -> Lua) pushes its own.
  lua_Debug running;
  if (args.empty() && lua_getstack(L_, 0, &running) == 0) {
    // The per-frame case: nothing here can fail before the call, and a failed call has already
    // taken the function, self and the error off the stack when it throws.
    lua_rawgeti(L_, LUA_REGISTRYINDEX, fn);
    if (self) lua_rawgeti(L_, LUA_REGISTRYINDEX, self->Ref());
    lua::ProtectedCall(L_, self ? 1 : 0, result ? 1 : 0, kHandlerSlot);
    if (result) {
      lua::StackGuard pop(L_, lua_gettop(L_) - 1);
      if (lua_type(L_, -1) != LUA_TNIL) *result = ReadValue(L_, -1);
    }
    return;
  }
  // Lua keeps LUA_MINSTACK (20) free for the host at its base level and at every C function's
  // entry, enough for the handler, function and self.
  if (!args.empty() && !lua_checkstack(L_, int(args.size()) + 5))
    throw ScriptError("too many arguments for the Lua stack");
  int handler = lua::PushHandler(L_);
  lua::StackGuard guard(L_, handler - 1);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, fn);
  int n = int(args.size());
  if (self) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, self->Ref());
    ++n;
  }
  for (const plat::Value& a : args) PushValue(L_, a);
  lua::ProtectedCall(L_, n, result ? 1 : 0, handler);
  if (result && lua_type(L_, -1) != LUA_TNIL) *result = ReadValue(L_, -1);  // most calls: no conversion
}

void LuaDomain::CallBridged(int fn, const plat::Object* bridge, std::span<const plat::Value> args,
                            plat::Value* result) {
  if (!args.empty() && !lua_checkstack(L_, int(args.size()) + 6))
    throw ScriptError("too many arguments for the Lua stack");
  // As few API calls as the call allows: the instances table, the handler, the method and the
  // object, at slots known from one read of the top.
  const int top = lua_gettop(L_);
  lua::StackGuard guard(L_, top);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, instancesRef_);
  lua_pushcfunction(L_, lua::MessageHandler);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, fn);
  if (lua_rawgetp(L_, top + 1, bridge) != LUA_TTABLE) [[unlikely]]
    throw plat::InvalidOperationError("the module object of this bridge is gone");
  for (const plat::Value& a : args) PushValue(L_, a);
  lua::ProtectedCall(L_, int(args.size()) + 1, result ? 1 : 0, top + 2);
  if (result && lua_type(L_, -1) != LUA_TNIL) *result = ReadValue(L_, -1);
}

plat::Object* LuaDomain::BridgeAt(lua_State* L, int idx) const {
  if (lua_type(L, idx) != LUA_TTABLE) return nullptr;
  idx = lua_absindex(L, idx);
  lua::StackGuard guard(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, bridgesRef_);
  lua_pushvalue(L, idx);
  lua_rawget(L, -2);
  return lua::BridgeIn(L, -1);
}

bool LuaDomain::HasBridgeFactory(const plat::Type& frameworkBase) const {
  for (const plat::Type* t = &frameworkBase; t; t = t->Base())
    for (const auto& [base, f] : factories_)
      if (base == t) return true;
  return false;
}

const LuaObject* LuaDomain::Own(const plat::Value& v) const {
  const auto& s = v.Script();
  if (!s || typeid(*s) != typeid(LuaObject)) return nullptr;
  auto* o = static_cast<const LuaObject*>(s.get());
  return o->DomainSerial() == serial_ ? o : nullptr;
}

plat::Value LuaDomain::FrameworkSide(const plat::Value& v) const {
  if (const LuaObject* o = Own(v))
    if (auto bridge = o->FrameworkObject()) return plat::Value(std::move(bridge));
  return v;
}

plat::Object* LuaDomain::BridgeOf(const LuaObject& o) const {
  lua::StackGuard guard(L_);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, bridgesRef_);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, o.Ref());
  lua_rawget(L_, -2);
  return lua::BridgeIn(L_, -1);
}

std::shared_ptr<LuaObject> LuaDomain::InstanceOf(const plat::Object* bridge) {
  lua::StackGuard guard(L_);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, instancesRef_);
  lua_rawgetp(L_, -1, bridge);
  if (lua_type(L_, -1) != LUA_TTABLE) return nullptr;
  return Wrap(L_, -1);
}

std::string LuaDomain::TextOf(const LuaObject& o) {
  plat::Value text;
  if (Call(o.Class(), &o, "ToString", {}, text)) return text.ToString();
  return o.Class().name;
}

void LuaDomain::AddBridgeFactory(const plat::Type& frameworkBase, BridgeFactory make) {
  for (auto& [t, f] : factories_)
    if (t == &frameworkBase) {
      f = std::move(make);
      return;
    }
  factories_.emplace_back(&frameworkBase, std::move(make));
}

void LuaDomain::MakeBridge(lua_State* L, int objIdx, int classIdx) {
  const LuaClass* c = ClassOfTable(L, classIdx);
  if (!c || !c->frameworkBase) throw std::invalid_argument("bridge: not a class with a framework base");
  const BridgeFactory* make = nullptr;
  for (const plat::Type* t = c->frameworkBase; t && !make; t = t->Base())
    for (auto& [base, f] : factories_)
      if (base == t) make = &f;
  if (!make)
    throw plat::TypeLoadError(fmt::format("no adaptor lets module classes derive from '{}' (needed by {})",
                                          c->frameworkBase->FullName(), c->name));
  std::unique_ptr<plat::Object> bridge = (*make)(*c->type);
  if (!bridge) throw plat::TypeLoadError(fmt::format("the adaptor of '{}' made no object", c->name));
  objIdx = lua_absindex(L, objIdx);
  plat::Object* raw = bridge.get();
  lua_rawgeti(L, LUA_REGISTRYINDEX, bridgesRef_);
  lua_pushvalue(L, objIdx);
  lua::PushBridge(L, std::move(bridge));
  lua_rawset(L, -3);
  lua_pop(L, 1);
  lua_rawgeti(L, LUA_REGISTRYINDEX, instancesRef_);
  lua_pushvalue(L, objIdx);
  lua_rawsetp(L, -2, raw);
  lua_pop(L, 1);
}

void LuaDomain::Unref(int ref) { luaL_unref(L_, LUA_REGISTRYINDEX, ref); }

std::int64_t LuaDomain::MemoryInUse() const {
  return std::int64_t(lua_gc(L_, LUA_GCCOUNT, 0)) * 1024 + lua_gc(L_, LUA_GCCOUNTB, 0);
}

}  // namespace Tavorine
