// The module author's tool: a folder of Lua sources becomes an image the client's own verifier
// accepts, compiled in the folder's load order, its tracebacks naming the sources.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Support/TempDir.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/HotfixTestSupport.h"
#include "Tavorine/Hotfix/ImageVerifier.h"

namespace contract {
namespace {

namespace fs = std::filesystem;

// Runs the tool through the shell and returns its exit code, or -1 if it did not exit normally.
// The quotes keep paths with spaces whole, and the tool's error output is dropped.
int RunTool(const fs::path& folder, const fs::path& image) {
  const std::string cmd = std::string("'") + TAV_HOTFIX_IMAGE_TOOL + "' '" + folder.string() + "' '" + image.string() +
                          "' 2>/dev/null";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ImageTool, BuildsASignedScrambledImageInLoadOrder) {
  testsupport::TempDir tmp;
  const fs::path src = tmp.path() / "src";
  // ModBase is a global, which is how the second source can name it as its base class; that works
  // only if this source has run first.
  testsupport::WriteFile(src / "z_base.lua", "ModBase = class('Mod.Base')\nfunction ModBase:Who() return 'base' end\n");
  testsupport::WriteFile(src / "game/Game.lua",
                         "local Game = class('Hotfix.Game', ModBase)\n"
                         "function Game:Who() return 'game after ' .. ModBase.Who(self) end\n"
                         "function Game:Fail() error('from the module') end\n");
  // The base is declared first although its name sorts last.
  testsupport::WriteFile(src / "load-order.txt", "# base classes first\nz_base.lua\ngame/Game.lua\n");
  const fs::path image = tmp.path() / "out/Hotfix.dll.bytes";
  ASSERT_EQ(RunTool(src, image), 0);

  hotfix_test::Bytes bytes = hotfix_test::ReadBinary(image);
  // The image on disk is scrambled. Load takes the unscrambled bytes together with the signature
  // file next to the image.
  Tavorine::FileScrambler::Apply(bytes);
  Tavorine::HotfixApp_Interpreter app(Tavorine::ImageVerifier::BuildDefault());
  hotfix_test::ConsoleCapture console;
  app.Load(bytes, hotfix_test::ReadBinary(image.string() + ".sig"));
  auto game = app.Instantiate("Hotfix.Game", plat::ArgList::Empty());
  ASSERT_NE(game, nullptr);
  // The answer needs both classes: Game calls up into ModBase, so it also proves the declared load
  // order was followed.
  EXPECT_EQ(game->Invoke("Who", plat::ArgList::Empty()), plat::Value("game after base"));
  try {
    game->Invoke("Fail", plat::ArgList::Empty());
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    // Fail stands on the third line of its source, and the path is relative to the source folder.
    EXPECT_THAT(e.what(), ::testing::HasSubstr("game/Game.lua:3: from the module"));
  }
}

TEST(ImageTool, RefusesSourcesOutsideTheFolderAndEmptyFolders) {
  testsupport::TempDir tmp;
  testsupport::WriteFile(tmp.path() / "outside.lua", "x = 1\n");
  // The named file does exist, so the refusal comes from its place outside the folder and not from
  // a missing file.
  testsupport::WriteFile(tmp.path() / "src/load-order.txt", "../outside.lua\n");
  EXPECT_NE(RunTool(tmp.path() / "src", tmp.path() / "a.bytes"), 0);
  fs::create_directories(tmp.path() / "empty");
  EXPECT_NE(RunTool(tmp.path() / "empty", tmp.path() / "b.bytes"), 0);
  // A non-zero exit code alone would not show that no image was left behind.
  EXPECT_FALSE(fs::exists(tmp.path() / "a.bytes"));
  EXPECT_FALSE(fs::exists(tmp.path() / "b.bytes"));
}

}  // namespace
}  // namespace contract
