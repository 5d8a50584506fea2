// The world-map members reached by name from a Lua game-rules module.
#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Client/World/Common.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/ImageVerifier.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// An Ed25519 key made for the run, to sign the module the test loads.
class Signer {
 public:
  Signer() {
    EVP_PKEY* k = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                    EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &k) != 1)
      throw std::runtime_error("cannot make a test key");
    key_.reset(k, EVP_PKEY_free);
  }
  Bytes Sign(const Bytes& image) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    Bytes sig(64);
    std::size_t len = sig.size();
    if (EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
        EVP_DigestSign(ctx.get(), sig.data(), &len, image.data(), image.size()) != 1)
      throw std::runtime_error("cannot sign");
    sig.resize(len);
    return sig;
  }
  Tavorine::ImageVerifier Verifier() const {
    unsigned char raw[32];
    std::size_t len = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_.get(), raw, &len);
    std::string hex;
    for (std::size_t i = 0; i < len; ++i) hex += "0123456789abcdef"[raw[i] >> 4], hex += "0123456789abcdef"[raw[i] & 15];
    return Tavorine::ImageVerifier::FromText(hex);
  }

 private:
  std::shared_ptr<EVP_PKEY> key_;
};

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
