// links: tav_hotfix_bind
// The bridges between the host and a Lua game-rules module:
// - a framework call of a module override through its bridge (ScenoLikeEntity.Update of a Lua
//   class), against a bare lua_pcall of the same Lua function on the same object;
// - a Lua call of a host method through the by-name bindings (obj:Add(a, b)), against a
//   hand-written lua_CFunction doing the same work, called the same way from the same loop;
// - 100,000 bridged messages (a Lua class deriving from Sproto.SprotoTypeBase) created and
//   dropped: Lua and C++ heap in use before and after, after full collections.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <stdexcept>
#include <string_view>

#include <lua.hpp>

#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Core/Scene/ScenoLikeEntity.h"
#include "Tavorine/Services/Net/Rpc/SprotoTypeBase.h"
#include "Tavorine/Hotfix/Bind/HotfixBind.h"
#include "Tavorine/Hotfix/Lua/LuaDomain.h"
#include "Tavorine/Hotfix/Lua/LuaObject.h"
#include "bench/PairRatio.h"

namespace bench_bridges {

// The host object of the binding benchmark.
class Adder final : public plat::Object {
  PLAT_TYPE(Adder, plat::Object, "Bench.Adder")

 public:
  int total = 0;
  int Add(int a, int b) {
    total += a + b;
    return total;
  }
  static void Reflect(plat::TypeBuilder<Adder>& t) { t.Method("Add", &Adder::Add); }
};

namespace {

constexpr std::string_view kModule = R"lua(
local E = class("Bench.Entity", "Tavorine.ScenoLikeEntity")
function E:Update() end
benchUpdate = E.Update

local Msg = class("Bench.Msg", "Sproto.SprotoTypeBase")
function Msg:Tag() return 1 end
function makeMessages(n) for i = 1, n do local m = Msg.new() end end

-- The same 100 calls through the bindings and through the hand-written function.
function viaBindings(t) for i = 1, 100 do t:Add(i, 1) end end
function viaCFunction(t) for i = 1, 100 do t:add(i, 1) end end
)lua";

struct Adderish {
  int total = 0;
};

// What a binding written by hand for Adder::Add does: check and read the receiver and both
// arguments, do the work, push the result.
int HandAdd(lua_State* L) {
  auto* a = static_cast<Adderish*>(luaL_checkudata(L, 1, "Bench.Adderish"));
  lua_Integer x = luaL_checkinteger(L, 2), y = luaL_checkinteger(L, 3);
  a->total += int(x + y);
  lua_pushinteger(L, a->total);
  return 1;
}

struct Fixture {
  std::shared_ptr<Tavorine::LuaDomain> d = Tavorine::LuaDomain::Create("Bench");
  lua_State* L;
  std::shared_ptr<Tavorine::LuaObject> entity;
  std::shared_ptr<Tavorine::ScenoLikeEntity> bridge;
  int fnRef = LUA_NOREF, bindingsRef = LUA_NOREF, cRef = LUA_NOREF, adderRef = LUA_NOREF, handRef = LUA_NOREF;

  Fixture() {
    HotfixBind::HotfixBind::Init(d.get());
    d->Run({reinterpret_cast<const std::uint8_t*>(kModule.data()), kModule.size()}, "Bench.lua");
    L = d->State();
    entity = d->New(*d->FindClass("Bench.Entity"), {});
    bridge = std::dynamic_pointer_cast<Tavorine::ScenoLikeEntity>(entity->FrameworkObject());
    lua_getglobal(L, "benchUpdate");
    fnRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getglobal(L, "viaBindings");
    bindingsRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getglobal(L, "viaCFunction");
    cRef = luaL_ref(L, LUA_REGISTRYINDEX);
    d->PushValue(L, plat::Value(std::make_shared<Adder>()));
    adderRef = luaL_ref(L, LUA_REGISTRYINDEX);
    new (lua_newuserdatauv(L, sizeof(Adderish), 0)) Adderish;
    luaL_newmetatable(L, "Bench.Adderish");
    lua_newtable(L);
    lua_pushcfunction(L, HandAdd);
    lua_setfield(L, -2, "add");
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    handRef = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  void Call(int fn, int arg) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    lua_rawgeti(L, LUA_REGISTRYINDEX, arg);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) throw std::runtime_error(lua_tostring(L, -1));
  }
  static Fixture& Get() {
    static Fixture f;
    return f;
  }
};

void BM_OverrideCall_vs_BarePcall(benchmark::State& state) {
  Fixture& f = Fixture::Get();
  benchpair::Run(state, [&] { f.bridge->Update(); }, [&] { f.Call(f.fnRef, f.entity->Ref()); });
}
BENCHMARK(BM_OverrideCall_vs_BarePcall)->Iterations(1);

// Per batch of 100 calls from Lua.
void BM_HostMethodFromLua_vs_HandWritten(benchmark::State& state) {
  Fixture& f = Fixture::Get();
  benchpair::Run(state, [&] { f.Call(f.bindingsRef, f.adderRef); }, [&] { f.Call(f.cRef, f.handRef); });
}
BENCHMARK(BM_HostMethodFromLua_vs_HandWritten)->Iterations(1);

std::int64_t CxxHeap() { return std::int64_t(mallinfo2().uordblks); }

void FullCollect(lua_State* L) {
  // Twice: the first runs the bridges' finalizers, the second frees what they held.
  lua_gc(L, LUA_GCCOLLECT);
  lua_gc(L, LUA_GCCOLLECT);
}

// Messages made in Lua (the interpreter makes the bridge with each) and from the host (each
// also handed out to C++ as a SprotoTypeBase and dropped).
void MakeMessages(Fixture& f, const Tavorine::LuaClass& msg, int n) {
  lua_getglobal(f.L, "makeMessages");
  lua_pushinteger(f.L, n / 2);
  lua_call(f.L, 1, 0);
  std::int64_t tags = 0;
  for (int i = 0; i < n / 2; ++i) {
    auto o = f.d->New(msg, {});
    auto m = std::dynamic_pointer_cast<Tavorine::Sproto::SprotoTypeBase>(o->FrameworkObject());
    tags += m->Tag();
  }
  benchmark::DoNotOptimize(tags);
}

// Half the messages made in Lua (the interpreter makes the bridge with each), half from the host
// (each also handed to C++ as a SprotoTypeBase, read and dropped). The first round brings the
// interpreter's tables (registry, weak bridge tables) to their working size; the second is
// measured: what it leaves behind after full collections is what a leak would show.
void BM_BridgedMessagesReturnMemory(benchmark::State& state) {
  Fixture& f = Fixture::Get();
  const Tavorine::LuaClass& msg = *f.d->FindClass("Bench.Msg");
  constexpr int kMessages = 100000;
  for (auto _ : state) {
    MakeMessages(f, msg, kMessages);
    FullCollect(f.L);
    const std::int64_t lua0 = f.d->MemoryInUse(), heap0 = CxxHeap();
    MakeMessages(f, msg, kMessages);
    const std::int64_t luaPeak = f.d->MemoryInUse();
    FullCollect(f.L);
    const std::int64_t luaDelta = f.d->MemoryInUse() - lua0, heapDelta = CxxHeap() - heap0;
    state.counters["lua_before_kb"] = double(lua0) / 1024;
    state.counters["lua_peak_kb"] = double(luaPeak) / 1024;
    state.counters["lua_delta_b"] = double(luaDelta);
    // The heap holds the interpreter's memory too: the C++ side's own is the difference.
    state.counters["cxx_delta_b"] = double(heapDelta - luaDelta);
  }
}
BENCHMARK(BM_BridgedMessagesReturnMemory)->Iterations(1);

}  // namespace
}  // namespace bench_bridges
