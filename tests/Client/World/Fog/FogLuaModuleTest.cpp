// The fog of war driven by name from a Lua game-rules module.
#include <fstream>
#include <iterator>

#include "Client/World/Fog/FogTestSupport.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/HotfixTestSupport.h"
#include "Tavorine/Hotfix/ImageVerifier.h"
#include "Platform/Runtime/ValueTraits.h"

namespace {

using namespace fogtest;

// Runs a Lua module against the same static fog state that the C++ assertions read. Set-up resets
// that state, then signs the module source and loads it with the matching verifier. Each test
// calls module functions by name and checks the returned value, the fog state or the error text.
class FogLuaModule : public FogTest {
 protected:
  FogLuaModule() : app(signer.Verifier()) {}
  void SetUp() override {
    FogTest::SetUp();
    std::ifstream in(TAV_WORLD_LUA_DIR "/FogModule.lua", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    Bytes source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unopened file also reads as empty, so it stops here, before signing.
    ASSERT_FALSE(source.empty());
    app.Load(source, signer.Sign(source));
  }
  plat::Value Call(const char* method, std::vector<plat::Value> args = {}) {
    return app.InvokeStatic("FogTest.Module", method, plat::ArgList(args));
  }
  // Must stay declared before app: members are built in declaration order, and app's constructor
  // takes this key's verifier.
  hotfix_test::TestKey signer;
  Tavorine::HotfixApp_Interpreter app;
};

TEST_F(FogLuaModule, SetsUpOpensAndAsks) {
  MakeScene();
  auto bits = AllFog(10);
  // On a side of 10, tile (3, 2) has id 3 + 2 * 10 = 23: byte 2, bit 7, hence 0x80 below.
  const std::string log = Call("Explore", {plat::Value::ByteArray(bits), plat::ValueTraits<plat::Weak<plat::Transform>>::Box(plat::MakeWeak(lowLevel))}).ToString();
  EXPECT_EQ(log, "true 100 false 23 55 2 2 true 3,3 3,5 0,0 99 false false 5 true");
  // The tile changes went into the module's own array.
  EXPECT_EQ((*bits)[2], 0x80);
  EXPECT_EQ(Fog::LodLevel, 2);
  EXPECT_EQ(Fog::FadeTileFog.size(), 1u);
  EXPECT_TRUE(Fog::Groups.empty());
}

TEST_F(FogLuaModule, TheWordForm) { EXPECT_EQ(Call("Words").ToString(), "true 99 false true"); }

TEST_F(FogLuaModule, AFogTileReachesTheModuleCallback) {
  MakeScene();
  ASSERT_TRUE(Init(10, AllFog(10)));
  Call("FogTile", {plat::Value(2), plat::Value(3)});
  // The asset service only queues requests, so no tile exists until Deliver runs the callbacks.
  EXPECT_TRUE(Call("Tile").IsNull());
  assets->Deliver();
  const plat::Value tile = Call("Tile");
  ASSERT_NE(Fog::FogTileAt(2, 3), nullptr);
  EXPECT_EQ(plat::ValueTraits<plat::Weak<plat::GameObject>>::As(tile).get(), Fog::FogTileAt(2, 3)->go.get());
}

TEST_F(FogLuaModule, ErrorsNameTypeAndMember) {
  try {
    Call("BadCallback");
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("must be a function"), std::string::npos) << e.what();
  }
  try {
    Call("Missing");
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Client.WarFogMgr has no member 'NoSuchFog'"), std::string::npos) << e.what();
  }
}

}  // namespace
