// The sample modules as the build puts them in the content folder: scrambled, signed with the
// build's development key, and driven through the entry contract in both modes.
#include <gtest/gtest.h>

#include <functional>

#include "HotfixTestSupport.h"
#include "HotfixTestTypes.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/HotfixApp_Reflect.h"
#include "Tavorine/Hotfix/HotfixErrors.h"

namespace hotfix_test {
namespace {

using plat::Value;
using Tavorine::HotfixApp;
using Tavorine::ImageVerifier;

// One mode of the sample: where its image lies, the word its start-up line uses for itself, and
// how to build a fresh host. The tests loop over kSamples, so a failure in one mode is told apart
// only by the folder in SCOPED_TRACE.
struct Sample {
  const char* folder;  // each content folder holds the "Hotfix.dll.bytes" of one mode
  const char* mode;
  std::function<std::unique_ptr<HotfixApp>()> make;
};

const Sample kSamples[] = {
    {TAV_SAMPLE_CONTENT, "Lua",
     [] { return std::make_unique<Tavorine::HotfixApp_Interpreter>(ImageVerifier::BuildDefault()); }},
    {TAV_SAMPLE_CONTENT_NATIVE, "native",
     [] { return std::make_unique<Tavorine::HotfixApp_Reflect>(ImageVerifier::BuildDefault()); }},
};

// Gives the file as it lies on disk, still scrambled; the caller runs Decrypt itself.
Bytes Content(const std::string& file, const char* folder = TAV_SAMPLE_CONTENT) {
  return ReadBinary(std::string(folder) + "/" + file);
}

TEST(SampleImages, RunTheEntryContractInBothModes) {
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.folder);
    ConsoleCapture console;
    Bytes image = Content("Hotfix.dll.bytes", s.folder);
    Bytes sig = Content("Hotfix.dll.bytes.sig", s.folder);
    // The signature goes with the unscrambled bytes, so Decrypt has to come before Load.
    Tavorine::FileScrambler::Decrypt(image);
    auto app = s.make();
    app->Load(image, sig);
    auto game = app->Instantiate("Hotfix.Game", plat::ArgList::Empty());
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->Object().IsNull());
    game->Invoke("Initialize", {Value(std::make_shared<StandInPluginManager>()), Value("HotFixService")});
    for (int i = 0; i < 12; ++i) game->Invoke("Update", plat::ArgList::Empty());
    game->Invoke("Shut", plat::ArgList::Empty());
    app->Close();

    const std::string mode = s.mode;
    EXPECT_TRUE(console.Has("Hotfix.Game.Initialize(HotfixTest.StandInPluginManager, HotFixService): the " + mode +
                            " module is running"))
        << console.All();
    EXPECT_TRUE(console.Has("Hotfix.Game.Update(): frame 1")) << console.All();
    // Twelve updates are driven, yet only some are logged: frames 1 and 10 show up and frame 2
    // must not, while the count of 12 is proved by the Shut line.
    EXPECT_TRUE(console.Has("Hotfix.Game.Update(): frame 10")) << console.All();
    EXPECT_FALSE(console.Has("Hotfix.Game.Update(): frame 2")) << console.All();
    EXPECT_TRUE(console.Has("Hotfix.Game.Shut(): after 12 frames")) << console.All();
  }
}

TEST(SampleImages, TheLuaImageIsBytecode) {
  Bytes image = Content("Hotfix.dll.bytes");
  Tavorine::FileScrambler::Decrypt(image);
  // The size check must stop the test here, because the next line reads five bytes from begin().
  ASSERT_GE(image.size(), 5u);
  // Precompiled Lua starts with ESC and "Lua", then a version byte, 0x54 for Lua 5.4. Plain source
  // text would fail here.
  EXPECT_EQ(std::string(image.begin(), image.begin() + 5), "\x1bLua\x54");
}

TEST(SampleImages, AChangedImageIsRefusedAndNeverRuns) {
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.folder);
    ConsoleCapture console;
    Bytes image = Content("Hotfix.dll.bytes", s.folder);
    // One bit is flipped while the image is still scrambled, so the change has to survive Decrypt
    // and be caught by the signature check in Load.
    image[image.size() / 3] ^= 0x01;
    Tavorine::FileScrambler::Decrypt(image);
    auto app = s.make();
    EXPECT_THROW(app->Load(image, Content("Hotfix.dll.bytes.sig", s.folder)), Tavorine::ImageRejectedError);
    // After the refusal the host holds no module, so both modes give a null handle, not an error
    // or an empty handle.
    EXPECT_EQ(app->Instantiate("Hotfix.Game", {}), nullptr);
    EXPECT_FALSE(console.Has("Hotfix.Game")) << console.All();
  }
}

}  // namespace
}  // namespace hotfix_test
