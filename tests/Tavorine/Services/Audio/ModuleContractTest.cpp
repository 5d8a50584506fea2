// The game-rules module drives the sound service by name: a Lua module plays a sound, sees the
// empty call and then the handler, reads the handler, changes volumes, stops the sound by name,
// and gets an error naming a member the service does not have.
#include <openssl/evp.h>

#include "AudioFixture.h"
#include "Support/ContractList.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"

namespace audiotest {
namespace {

using plat::Value;

// An Ed25519 key made for this test, to sign the module source.
struct Signer {
  Signer() {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                    EVP_PKEY_CTX_free);
    EVP_PKEY* k = nullptr;
    EVP_PKEY_keygen_init(ctx.get());
    EVP_PKEY_keygen(ctx.get(), &k);
    key.reset(k, EVP_PKEY_free);
  }
  std::vector<std::uint8_t> Sign(const std::vector<std::uint8_t>& b) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::vector<std::uint8_t> sig(64);
    size_t len = sig.size();
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
    EVP_DigestSign(ctx.get(), sig.data(), &len, b.data(), b.size());
    return sig;
  }
  std::string PublicHex() const {
    unsigned char raw[32];
    size_t len = sizeof raw;
    EVP_PKEY_get_raw_public_key(key.get(), raw, &len);
    std::string out;
    for (size_t i = 0; i < len; ++i) {
      out += "0123456789abcdef"[raw[i] >> 4];
      out += "0123456789abcdef"[raw[i] & 15];
    }
    return out;
  }
  std::shared_ptr<EVP_PKEY> key;
};

constexpr const char* kModule = R"lua(
local Sounds = class("SoundTest.Sounds")
local calls = {}
local last = nil
local function audio() return hotfix.type("Tavorine.CoreUtils").audioService end

function Sounds.static.Play(name)
  audio():PlayLoop(name, function(h)
    if h == nil then
      calls[#calls + 1] = "none"
    else
      calls[#calls + 1] = h.AudioName
      last = h
    end
  end)
end
function Sounds.static.Calls() return table.concat(calls, ",") end
function Sounds.static.Stop(name) audio():StopByName(name) end
function Sounds.static.LastDestroyed() return audio():IsHandlerNull(last) and last.IsDestroyed end
function Sounds.static.Volumes()
  local a = audio()
  a:SetSfxVolume(0.5)
  a:SetHandlerVolume(last, 0.5)
  return a:GetSfxVolume() .. "/" .. a:GetCurBgmName() .. "/" .. tostring(#a:GetHandlersByName("click"))
end
function Sounds.static.Missing()
  local ok, e = pcall(function() audio():NoSuchMember() end)
  return tostring(ok) .. ": " .. tostring(e)
end
)lua";

TEST_F(AudioTest, ALuaModulePlaysAndStopsASoundByName) {
  DefaultTables();
  Boot();
  Signer signer;
  Tavorine::HotfixApp_Interpreter app(Tavorine::ImageVerifier::FromText(signer.PublicHex()));
  const std::string src = kModule;
  std::vector<std::uint8_t> bytes(src.begin(), src.end());
  app.Load(bytes, signer.Sign(bytes));

  app.InvokeStatic("SoundTest.Sounds", "Play", {Value("click")});
  EXPECT_EQ(app.InvokeStatic("SoundTest.Sounds", "Calls", {}).ToString(), "none");
  Frame();
  EXPECT_EQ(app.InvokeStatic("SoundTest.Sounds", "Calls", {}).ToString(), "none,click");
  ASSERT_EQ(svc->AllHandlers.size(), 1u);
  auto h = svc->AllHandlers[0];
  EXPECT_TRUE(h->audioSource_->isPlaying());

  EXPECT_EQ(app.InvokeStatic("SoundTest.Sounds", "Volumes", {}).ToString(), "0.5//1");
  EXPECT_FLOAT_EQ(h->audioSource_->volume, 0.25f);

  app.InvokeStatic("SoundTest.Sounds", "Stop", {Value("click")});
  EXPECT_TRUE(h->IsDestroyed);
  EXPECT_TRUE(app.InvokeStatic("SoundTest.Sounds", "LastDestroyed", {}).As<bool>());

  const std::string missing = app.InvokeStatic("SoundTest.Sounds", "Missing", {}).ToString();
  EXPECT_NE(missing.find("NoSuchMember"), std::string::npos) << missing;
}

// Every line of the sound part of the module contract names a registered type and a member of
// that kind.
TEST(AudioContract, EveryListedMemberIsRegisteredUnderItsName) {
  testsupport::ExpectContractListRegistered(TAV_SOURCE_DIR "/docs/contract/audio.tsv", 41);
}

}  // namespace
}  // namespace audiotest
