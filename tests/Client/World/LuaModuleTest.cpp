// The world-map members reached by name from a Lua game-rules module.

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Tavorine/Hotfix/HotfixTestSupport.h"
#include "CameraTestSupport.h"
#include "Client/World/Common.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/ImageVerifier.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The key pair that signs the module, shared with the hot-fix host tests.
using Signer = hotfix_test::TestKey;

class LuaModule : public worldtest::CameraTest {
 protected:
  LuaModule() : app(signer.Verifier()) {}
  void SetUp() override {
    CameraTest::SetUp();
    std::ifstream in(TAV_WORLD_LUA_DIR "/WorldModule.lua", std::ios::binary);
    Bytes source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(source.empty());
    app.Load(source, signer.Sign(source));
  }
  plat::Value Call(const char* method, std::vector<plat::Value> args = {}) {
    return app.InvokeStatic("WorldTest.Module", method, plat::ArgList(args));
  }
  Signer signer;
  Tavorine::HotfixApp_Interpreter app;
};

TEST_F(LuaModule, ReadsTheSeparatorsAndCallsTheHelpers) {
  EXPECT_EQ(Call("DataString").ToString(), "1\x01" "2\x02" "3\x01" "4|\x05");
  EXPECT_EQ(Call("Helpers").ToString(), "0.30 1234.5 true true false ok* true");
}

TEST_F(LuaModule, MovesTheCameraAndReadsTheLevelOfDetailItLandsOn) {
  const std::string log = Call("MoveAndZoom", {plat::Value(300.0f), plat::Value(400.0f), plat::Value(1000.0f)}).ToString();
  EXPECT_EQ(log, "moved, zoomed, lod 1000.0, dxf 1000.0, dist 149.26, false, false, false, min 82.4551, prev 82.5");  // the first frame committed the starting zoom
  EXPECT_TRUE(worldtest::Near(wc->viewCenter, {300, 400}));
  EXPECT_EQ(Logged(plat::LogType::Log, "LOD distance 1000.0"), 1);
  // The module's map-click listener runs on a tap.
  input->began(960, 540);
  input->ended(960, 540);
  // An animated move calls the module back when it arrives.
  EXPECT_TRUE(Call("AnimatedMove", {plat::Value(320.0f), plat::Value(400.0f)}).As<bool>());
  Frames(20, 20);
  EXPECT_FALSE(wc->IsMovingToPos());
  EXPECT_FLOAT_EQ(Client::Common::s_ticktick, 5.0f);
}

TEST_F(LuaModule, FormatsThroughClientUtils) {
  EXPECT_EQ(Call("Formats").ToString(), "1.2K -5,000 01:02:03 01:01:01 bcd 2 x 1.23 0.125 -1");
}

TEST_F(LuaModule, AnUnknownMemberIsAnError) {
  EXPECT_ANY_THROW(Call("Missing"));
}

}  // namespace
