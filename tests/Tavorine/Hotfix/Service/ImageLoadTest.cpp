// Reading the image: only after the asset module, once, the hot-fix copy with its own signature
// when a hot-fix number is set, and never completing over an image that must not run.
#include "Platform/Runtime/Errors.h"
#include "Support/DrainUntil.h"
#include "Tavorine/Core/Plugin/PluginManager.h"
#include "Tavorine/Core/Version/VersionUtil.h"
#include "ServiceFixture.h"

namespace hotsvc_test {
namespace {

using Tavorine::PluginManager;
using Tavorine::VersionUtil;

// Tells which of two images is loaded by a type that only one of them defines.
bool HasType(Tavorine::HotfixApp& app, std::string_view name) {
  for (const plat::Type* t : app.GetTypes())
    if (t->FullName() == name) return true;
  return false;
}

// Counts lines that hold the text, not occurrences: two hits in one line add 1.
int Count(const ConsoleCapture& c, std::string_view text) {
  int n = 0;
  for (const auto& l : c.Lines()) n += l.text.find(text) != std::string::npos;
  return n;
}

TEST_P(ModeTest, TheImageIsReadOnceTheAssetModuleHasCompletedAndOnlyOnce) {
  WriteModule();
  Start(GetParam().make(Key().Verifier()));
  int completions = 0;
  service->WaitInitAsync([&] { ++completions; });
  // The condition is never true, so this runs the queue for the full 100 ms and gives a load that
  // starts too early the time to show itself.
  testsupport::DrainUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_FALSE(console.Has("LoadFileAsync:")) << console.All();
  EXPECT_FALSE(service->Initialized());

  // The test plays the asset module here: nothing may be read until this call.
  assets->OnInitialized();
  ASSERT_TRUE(WaitForImage());
  EXPECT_TRUE(service->Initialized()) << console.All();
  EXPECT_EQ(completions, 1);

  // The asset module fires its callbacks again when it completes again; the image stays loaded.
  assets->OnInitialized();
  testsupport::DrainUntil([] { return false; }, std::chrono::milliseconds(100));
  // Two lines are one load, image plus signature. A second load would make it four.
  EXPECT_EQ(Count(console, "LoadFileAsync:"), 2) << console.All();  // the image and its signature
  EXPECT_EQ(completions, 1);
}

TEST_P(ModeTest, AnImageThatMustNotRunLeavesTheServiceUninitialisedWithAnErrorLine) {
  const Bytes module = GetParam().module();
  Bytes changed = module;
  // Changes the plain image; WriteImage scrambles it afterwards, and the case below pairs it with
  // the signature of the unchanged module.
  changed[changed.size() / 2] ^= 0x20;
  const Bytes empty;
  const Bytes junk = hotfix_test::ToBytes("this is no module image");
  const hotfix_test::TestKey otherKey;
  // Each row fails at a different point. The empty file is rejected before its valid signature
  // counts, and the junk text passes the signature check but is no module, so a good signature
  // alone does not complete the service.
  struct Case {
    const char* name;
    const Bytes* image;  // null: no file
    Bytes sig;
    bool writeSig;
    const char* logged;
  } cases[] = {
      {"missing", nullptr, {}, false, "the file is missing, empty or unreadable"},
      {"empty", &empty, Key().Sign(empty), true, "the file is missing, empty or unreadable"},
      {"unsigned", &module, {}, false, "is not signed"},
      {"signed by another key", &module, otherKey.Sign(module), true, "does not match its signature"},
      {"changed after signing", &changed, Key().Sign(module), true, "does not match its signature"},
      {"no module", &junk, Key().Sign(junk), true, "is not loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, so framework, files, console capture and asset module are all
    // made anew for each.
    DropFramework();
    std::filesystem::remove_all(Content());
    std::filesystem::create_directories(Content());
    if (c.image) WriteImage(Content(), ImageFile(), *c.image, c.writeSig ? &c.sig : nullptr);
    ConsoleCapture lines;
    assets = std::make_shared<LateAssets>();
    Start(GetParam().make(Key().Verifier()));
    bool completed = false;
    service->WaitInitAsync([&] { completed = true; });
    assets->OnInitialized();
    // Waits on this row's capture, so that the error line of an earlier row cannot end the wait.
    ASSERT_TRUE(WaitForImage(lines));
    EXPECT_FALSE(service->Initialized());
    // The callback stays silent on failure: whoever waits on it learns of the failure only from
    // the log, and the plugin manager does not complete either.
    EXPECT_FALSE(completed);
    EXPECT_FALSE(PluginManager::Instance()->Initialized());
    // All parts have to be in one and the same error line: the prefix, the file name and the
    // reason.
    bool errorLine = false;
    for (const auto& l : lines.Lines())
      errorLine |= l.type == plat::LogType::Error && l.text.starts_with("HotFixService: the game-rules module ") &&
                   l.text.find(ImageFile()) != std::string::npos && l.text.find(c.logged) != std::string::npos;
    EXPECT_TRUE(errorLine) << lines.All();
  }
}

TEST_P(ModeTest, TheHotfixCopyWinsWhenAHotfixNumberIsSetAndBringsItsOwnSignature) {
  // In the second row the number is 0, so the copy under 3 is ignored; in the third the number is
  // 3 but the copy lies under 4, so the packaged image runs.
  struct Case {
    const char* name;
    int hotfixNumber;
    int copyUnder;  // hot-fix number whose folder holds the copy
    bool copySigned;
    bool loaded, copyRan;
  } cases[] = {
      {"number set, copy present", 3, 3, true, true, true},
      {"no number", 0, 3, true, true, false},
      {"copy for another number", 3, 4, true, true, false},
      {"copy without its own signature", 3, 3, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropFramework();
    // Removes the hot-fix folders of the previous row, or its copy could be picked up again.
    std::filesystem::remove_all(dir / "data");
    // Packaged: a signed module without the entry class; the copy: the test module.
    WriteSigned(Content(), ImageFile(), GetParam().noEntryModule());
    if (c.copySigned)
      WriteSigned(HotfixFolder(c.copyUnder), ImageFile(), GetParam().module());
    else
      WriteImage(HotfixFolder(c.copyUnder), ImageFile(), GetParam().module(), nullptr);
    VersionUtil::SetHotfixNumber(c.hotfixNumber);
    ConsoleCapture lines;
    assets = std::make_shared<LateAssets>();
    Start(GetParam().make(Key().Verifier()));
    assets->OnInitialized();
    ASSERT_TRUE(WaitForImage(lines));
    // The unsigned copy must make loading fail: neither the packaged image nor its signature steps
    // in for it.
    ASSERT_EQ(service->Initialized(), c.loaded) << lines.All();
    const std::string copy = "LoadFileAsync:file://" + (HotfixFolder(c.copyUnder) / std::string(ImageFile())).string();
    // The copy is read in two rows: where it runs, and where it is unsigned and refused only after
    // reading. In the other two its path must not appear in the log.
    EXPECT_EQ(lines.Has(copy), c.copyRan || !c.copySigned) << lines.All();
    if (!c.loaded) {
      EXPECT_TRUE(lines.Has("is not signed")) << lines.All();
      continue;
    }
    EXPECT_EQ(HasType(service->App(), "Hotfix.Game"), c.copyRan);
    // Each image defines one of the two types, so together the checks show that exactly one of
    // them was loaded.
    EXPECT_EQ(HasType(service->App(), "HotfixServiceNoEntry.Stray"), !c.copyRan);
  }
}

TEST_F(ServiceTest, WithoutAnAssetModuleInitFailsAndNothingIsRead) {
  WriteSigned(Content(), Tavorine::HotFixService::kImageFile, InterpreterMode().module());
  // Registers the service by hand because Start always adds an asset module as well.
  service = InterpreterMode().make(Key().Verifier());
  auto pm = PluginManager::Instance();
  plugin = std::make_shared<Tavorine::Plugin>("HotfixServiceTest");
  pm->Registered(plugin);
  plugin->AddModule<Tavorine::IHotFixService>(service);
  pm->BeforeInit();
  // Caught by hand and not with EXPECT_THROW, since the message has to name the missing interface.
  try {
    pm->Init();
    ADD_FAILURE() << "Init completed";
  } catch (const plat::InvalidOperationError& e) {
    EXPECT_NE(std::string(e.what()).find("no asset module is registered under Tavorine.IAssetService"),
              std::string::npos)
        << e.what();
  }
  testsupport::DrainUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_FALSE(service->Initialized());
  EXPECT_FALSE(console.Has("LoadFileAsync:"));
}

}  // namespace
}  // namespace hotsvc_test
