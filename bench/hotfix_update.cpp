// links: tav_hotfix tav_scramble_table
// The per-frame cost of the hot-fix host calling the module's "Update" by name, against the
// cheapest call of the same code: a bare lua_pcall of the same Lua function (interpreter mode),
// and a direct virtual call of the same method (reflection mode, the sample native module from
// the build's content folder, or $TAV_SAMPLE_CONTENT).
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <lua.hpp>

#include "Platform/Base/Console.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/HotfixApp_Reflect.h"
#include "Tavorine/Hotfix/Lua/LuaDomain.h"
#include "Tavorine/Hotfix/Lua/LuaObject.h"
#include "samples/hotfix/native/Game.h"
#include "bench/PairRatio.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A key made for this run: the bench signs its own Lua module.
struct RunKey {
  std::shared_ptr<EVP_PKEY> key;
  RunKey() {
    EVP_PKEY* k = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_keygen(ctx, &k);
    EVP_PKEY_CTX_free(ctx);
    key.reset(k, EVP_PKEY_free);
  }
  Bytes Sign(const Bytes& data) const {
    Bytes sig(64);
    std::size_t len = sig.size();
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key.get());
    EVP_DigestSign(ctx, sig.data(), &len, data.data(), data.size());
    EVP_MD_CTX_free(ctx);
    return sig;
  }
  std::string PublicHex() const {
    unsigned char raw[32];
    std::size_t len = sizeof raw;
    EVP_PKEY_get_raw_public_key(key.get(), raw, &len);
    std::string out;
    for (unsigned char c : raw) out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
    return out;
  }
};

struct LuaFixture {
  RunKey key;
  Tavorine::HotfixApp_Interpreter app{Tavorine::ImageVerifier::FromText(key.PublicHex())};
  std::shared_ptr<Tavorine::IHotfixObject> game;
  int fnRef = LUA_NOREF, selfRef = LUA_NOREF;
  lua_State* L = nullptr;

  LuaFixture() {
    const std::string source = R"(
      local Game = class("Bench.Game")
      function Game:Update() end
      benchUpdate = Game.Update
    )";
    Bytes image(source.begin(), source.end());
    app.Load(image, key.Sign(image));
    game = app.Instantiate("Bench.Game", plat::ArgList::Empty());
    L = app.Domain()->State();
    lua_getglobal(L, "benchUpdate");
    fnRef = luaL_ref(L, LUA_REGISTRYINDEX);
    selfRef = app.Domain()->Own(game->Object())->Ref();
  }
  static LuaFixture& Get() {
    static LuaFixture f;
    return f;
  }
};

void BM_Lua_HostInvokeUpdate(benchmark::State& state) {
  LuaFixture& f = LuaFixture::Get();
  const plat::ArgList none = plat::ArgList::Empty();
  for (auto _ : state) benchmark::DoNotOptimize(f.game->Invoke("Update", none));
}
BENCHMARK(BM_Lua_HostInvokeUpdate);

void BM_Lua_BarePcall(benchmark::State& state) {
  LuaFixture& f = LuaFixture::Get();
  for (auto _ : state) {
    lua_rawgeti(f.L, LUA_REGISTRYINDEX, f.fnRef);
    lua_rawgeti(f.L, LUA_REGISTRYINDEX, f.selfRef);
    if (lua_pcall(f.L, 1, 0, 0) != LUA_OK) throw std::runtime_error("Update failed");
  }
}
BENCHMARK(BM_Lua_BarePcall);

// The pair in one run, alternating, with the ratio: the host's per-frame call (no result wanted,
// as the hot-fix service makes it; and with the result) against the bare lua_pcall.
void BarePcall(LuaFixture& f) {
  lua_rawgeti(f.L, LUA_REGISTRYINDEX, f.fnRef);
  lua_rawgeti(f.L, LUA_REGISTRYINDEX, f.selfRef);
  if (lua_pcall(f.L, 1, 0, 0) != LUA_OK) throw std::runtime_error("Update failed");
}

void BM_Lua_Pair_NoResult(benchmark::State& state) {
  LuaFixture& f = LuaFixture::Get();
  const plat::ArgList none = plat::ArgList::Empty();
  benchpair::Run(state, [&] { f.game->InvokeNoResult("Update", none); }, [&] { BarePcall(f); });
}
BENCHMARK(BM_Lua_Pair_NoResult)->Iterations(1);

void BM_Lua_Pair_Invoke(benchmark::State& state) {
  LuaFixture& f = LuaFixture::Get();
  const plat::ArgList none = plat::ArgList::Empty();
  benchpair::Run(state, [&] { benchmark::DoNotOptimize(f.game->Invoke("Update", none)); }, [&] { BarePcall(f); });
}
BENCHMARK(BM_Lua_Pair_Invoke)->Iterations(1);

Bytes ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string() + " (build the samples, or set TAV_SAMPLE_CONTENT)");
  Bytes out(std::filesystem::file_size(p));
  in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size()));
  return out;
}

struct NativeFixture {
  Tavorine::HotfixApp_Reflect app{Tavorine::ImageVerifier::BuildDefault()};
  std::shared_ptr<Tavorine::IHotfixObject> game;
  hotfix_sample::Game* direct = nullptr;

  NativeFixture() {
    // The native sample has a content folder of its own; every mode reads "Hotfix.dll.bytes".
    std::filesystem::path content = std::getenv("TAV_SAMPLE_CONTENT_NATIVE")
                                        ? std::filesystem::path(std::getenv("TAV_SAMPLE_CONTENT_NATIVE"))
                                        : std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() /
                                              "samples" / "content-native";
    Bytes image = ReadFile(content / "Hotfix.dll.bytes");
    Tavorine::FileScrambler::Decrypt(image);
    app.Load(image, ReadFile(content / "Hotfix.dll.bytes.sig"));
    game = app.Instantiate("Hotfix.Game", plat::ArgList::Empty());
    // The same object, called as the module's own class.
    direct = static_cast<hotfix_sample::Game*>(game->Object().ObjectRef().get());
  }
  static NativeFixture& Get() {
    static NativeFixture f;
    return f;
  }
};

void BM_Native_HostInvokeUpdate(benchmark::State& state) {
  NativeFixture& f = NativeFixture::Get();
  const plat::ArgList none = plat::ArgList::Empty();
  for (auto _ : state) benchmark::DoNotOptimize(f.game->Invoke("Update", none));
}
BENCHMARK(BM_Native_HostInvokeUpdate);

void BM_Native_DirectVirtualCall(benchmark::State& state) {
  NativeFixture& f = NativeFixture::Get();
  hotfix_sample::Game* g = f.direct;
  for (auto _ : state) {
    benchmark::DoNotOptimize(g);
    g->Update();
  }
}
BENCHMARK(BM_Native_DirectVirtualCall);

// The sample module reports frames 1, 10, 100, ...: keep that off the terminal.
const bool quiet = (plat::Console::SetEcho(false), true);

}  // namespace
