/*
 * Exercises the static CoreUtils front end: service lookup through the plugin manager, display
 * settings, asynchronous file loading, scrambling and safe-area text. Service getters find a
 * module by its interface key and keep the hit until it is cleared. Loads finish later through the
 * main-thread queue, so those tests must drain it before they look at a result. Much of the state
 * is reached through static calls and outlives a single call, so order within a test matters and
 * some tests end by setting values again.
 */
#include "Tavorine/Core/CoreUtils.h"

#include <optional>

#include <gmock/gmock.h>

#include "AppFixture.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Scene/SceneManager.h"
#include "Platform/Scene/Timers.h"
#include "Tavorine/Core/Errors.h"
#include "Tavorine/Core/Interfaces/ILogService.h"
#include "Tavorine/Core/Interfaces/IADService.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Interfaces/IAudioService.h"
#include "Tavorine/Core/Interfaces/IDataService.h"
#include "Tavorine/Core/Interfaces/IHotFixService.h"
#include "Tavorine/Core/Interfaces/IInputManager.h"
#include "Tavorine/Core/Interfaces/INetServcice.h"
#include "Tavorine/Core/Interfaces/IUIManager.h"
#include "Tavorine/Core/Plugin/Plugin.h"
#include "Tavorine/Core/App/SafeAreaBridge.h"
#include "Tavorine/Core/Version/VersionUtil.h"

namespace coretest {
namespace {

using Tavorine::CoreUtils;
using Tavorine::ModuleKey;
using Tavorine::PluginManager;

// Derives from both Module, so that a plugin can hold it, and the service interface, which the
// getter hands out.
class FakeHotFix : public Tavorine::Module, public Tavorine::IHotFixService {
 public:
  Tavorine::HotfixMode GetHotfixMode() override { return Tavorine::HotfixMode::NativeCode; }
};
class FakeAssets : public Tavorine::Module, public Tavorine::IAssetService {
 public:
  void SetOBBPath(std::string_view) override {}
};

// The expected keys are spelled out as text, so a changed key for any of these interfaces fails
// here even if registration and lookup still agree with each other.
TEST(CoreUtilsKeys, EveryServiceIsKeyedByItsInterfacesFullName) {
  EXPECT_EQ(ModuleKey<Tavorine::IADService>(), "Tavorine.IADService");
  EXPECT_EQ(ModuleKey<Tavorine::ILogService>(), "Tavorine.ILogService");
  EXPECT_EQ(ModuleKey<Tavorine::IAssetService>(), "Tavorine.IAssetService");
  EXPECT_EQ(ModuleKey<Tavorine::INetServcice>(), "Tavorine.INetServcice");
  EXPECT_EQ(ModuleKey<Tavorine::IHotFixService>(), "Tavorine.IHotFixService");
  EXPECT_EQ(ModuleKey<Tavorine::IDataService>(), "Tavorine.IDataService");
  EXPECT_EQ(ModuleKey<Tavorine::IAudioService>(), "Tavorine.IAudioService");
  EXPECT_EQ(ModuleKey<Tavorine::IInputManager>(), "Tavorine.IInputManager");
  EXPECT_EQ(ModuleKey<Tavorine::IUIManager>(), "Tavorine.IUIManager");
}

using CoreUtilsLocator = AppTest;

TEST_F(CoreUtilsLocator, MissIsNotCachedHitIsCachedUntilClearCore) {
  // Asked before any plugin exists. If this null were remembered, the lookup after AddModule below
  // would still return null.
  EXPECT_EQ(CoreUtils::hotService(), nullptr);
  auto plugin = std::make_shared<Tavorine::Plugin>("P");
  PluginManager::Instance()->Registered(plugin);
  auto hot = std::make_shared<FakeHotFix>();
  plugin->AddModule<Tavorine::IHotFixService>(hot);
  EXPECT_EQ(CoreUtils::hotService(), hot);  // looked up again after the miss

  plugin->RemoveModule<Tavorine::IHotFixService>();
  // Removing the module from its plugin does not reach the reference CoreUtils holds; ClearCore
  // has to drop it before the getter notices.
  EXPECT_EQ(CoreUtils::hotService(), hot);  // kept
  CoreUtils::ClearCore();
  EXPECT_EQ(CoreUtils::hotService(), nullptr);

  auto other = std::make_shared<FakeHotFix>();
  // The one-argument overload supplies a service directly, with no plugin holding it.
  CoreUtils::hotService(other);
  EXPECT_EQ(CoreUtils::hotService(), other);
  CoreUtils::hotService(nullptr);  // an empty setter value means "look again"
  EXPECT_EQ(CoreUtils::hotService(), nullptr);
}

TEST_F(CoreUtilsLocator, ModuleUnderTheKeyThatIsNotTheInterfaceIsAnInvalidCast) {
  auto plugin = std::make_shared<Tavorine::Plugin>("P");
  PluginManager::Instance()->Registered(plugin);
  // Files a hot-fix module under the asset service key. The lookup finds it, but it does not
  // implement IAssetService, so the getter throws instead of returning null as it does for a
  // missing module.
  plugin->AddModule<Tavorine::IAssetService>(std::make_shared<FakeHotFix>());
  EXPECT_THROW(CoreUtils::assetService(), plat::InvalidCastError);
}

TEST_F(CoreUtilsLocator, GetterAfterShutDownMakesANewEmptyManager) {
  auto pm = PluginManager::Instance();
  auto plugin = std::make_shared<Tavorine::Plugin>("P");
  pm->Registered(plugin);
  plugin->AddModule<Tavorine::IAssetService>(std::make_shared<FakeAssets>());
  pm->Shut();
  EXPECT_EQ(PluginManager::Current(), nullptr);
  // Shut left no current manager, so this getter brings a new one into being. The old plugin is
  // not in it, hence null.
  EXPECT_EQ(CoreUtils::assetService(), nullptr);
  ASSERT_NE(PluginManager::Current(), nullptr);
  EXPECT_NE(PluginManager::Current(), pm);
}

TEST_F(CoreUtilsLocator, GraphicLevelAndScreenScaleKeepWhatIsSet) {
  EXPECT_EQ(CoreUtils::GetGraphicLevel(), CoreUtils::GraphicLevel::HIGH);
  EXPECT_EQ(CoreUtils::getScreenScale(), 1.0f);
  CoreUtils::SetGraphicLevel(1);
  CoreUtils::setScreenScale(0.75f);
  EXPECT_EQ(CoreUtils::GetGraphicLevel(), CoreUtils::GraphicLevel::LOW);
  EXPECT_EQ(CoreUtils::getScreenScale(), 0.75f);
  // These setters are static, so the test does not leave LOW and 0.75 behind for whatever runs
  // next in the process.
  CoreUtils::SetGraphicLevel(3);
  CoreUtils::setScreenScale(1.0f);
}

// Turns the callback-style load into a call that returns its result, so that tests can compare
// file contents directly.
class CoreUtilsLoad : public AppTest {
 protected:
  // Loads `path` and drains until the callback ran; nothing when it did not run.
  std::optional<std::string> Load(const std::string& path) {
    bool done = false, onMain = false;
    std::string got;
    CoreUtils::LoadFileAsync(path, [&](CoreUtils::Bytes b) {
      done = true;
      // Recorded inside the callback because only there can the calling thread be observed; it is
      // checked after the drain.
      onMain = plat::MainThread::IsMainThread();
      got.assign(b.begin(), b.end());
    });
    // The callback must be deferred even when the answer is known at once, so callers can finish
    // their own setup after LoadFileAsync returns.
    EXPECT_FALSE(done) << "completed inside the call";
    // An empty optional means the callback never came, which differs from a callback with zero
    // bytes, returned as an empty string.
    if (!DrainUntil([&] { return done; })) return std::nullopt;
    EXPECT_TRUE(onMain);
    return got;
  }
  std::string content() const { return (dir / "content").string(); }
};

TEST_F(CoreUtilsLoad, HotfixCopyOverridesOnlyPackagedFilesThatHaveOne) {
  testsupport::WriteFile(dir / "content/Config/a.txt", "packaged");
  testsupport::WriteFile(dir / "content/b.txt", "packaged b");
  testsupport::WriteFile(dir / "data/1.2.3/7/Config/a.txt", "hot-fix");
  testsupport::WriteFile(dir / "elsewhere/Config/a.txt", "outside");
  // Bait for the outside path: a lookup that joined its last folders to the hot-fix folder would
  // find this file or the Config/a.txt copy above.
  testsupport::WriteFile(dir / "data/1.2.3/7/elsewhere/Config/a.txt", "never");

  EXPECT_EQ(Load(content() + "/Config/a.txt"), "packaged");  // no hot-fix number yet
  // From here the part of a path after the content folder is looked for under data/1.2.3/7, so
  // content/Config/a.txt maps to data/1.2.3/7/Config/a.txt.
  Tavorine::VersionUtil::SetHotfixNumber(7);
  struct Case {
    std::string path, expected;
  } cases[] = {
      {content() + "/Config/a.txt", "hot-fix"},
      {content() + "/b.txt", "packaged b"},                          // no copy
      {(dir / "elsewhere/Config/a.txt").string(), "outside"},       // not in the content folder
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.path), c.expected) << c.path;
}

TEST_F(CoreUtilsLoad, FailedLoadCallsBackLaterWithNoBytes) {
  // Comparing with an empty string succeeds only if the callback ran; a load that never reported
  // would give an empty optional and fail.
  EXPECT_EQ(Load(content() + "/missing.xml"), "");
  EXPECT_EQ(Load((dir / "content").string()), "");  // a folder
  CoreUtils::LoadFileAsync(content() + "/missing.xml", nullptr);  // no callback: nothing to call
  plat::MainThread::Drain();
}

TEST_F(CoreUtilsLoad, ScramblerRoundTripsInPlaceAndOnFiles) {
  CoreUtils::Bytes data(600);
  // The cast keeps the low 8 bits, so i = 37 gives 259, stored as 3.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  const CoreUtils::Bytes plain = data;
  CoreUtils::Encrypt(data);
  EXPECT_NE(data, plain);
  // XOR of scrambled and plain bytes isolates the mask. Bytes 0 and 256 share one because the mask
  // repeats every 256 bytes.
  EXPECT_EQ(data[256] ^ plain[256], data[0] ^ plain[0]);
  testsupport::WriteFile(dir / "f.bin", std::string(plain.begin(), plain.end()));
  CoreUtils::EncryptFile((dir / "f.bin").string());
  // The file version must give the same bytes as the in-memory one, so either can undo the other.
  EXPECT_EQ(testsupport::ReadFile(dir / "f.bin"), std::string(data.begin(), data.end()));
  CoreUtils::Decrypt(data);
  EXPECT_EQ(data, plain);
  EXPECT_EQ(CoreUtils::GetFileMd5((dir / "nothing").string()), "");
}

// The text getter passes the source's string through untouched, while the numeric getter splits it
// at commas, ignores spaces and uses the first four parts. It wants exactly five parts: four or
// six give a zero inset, not an error.
TEST(CoreUtilsSafeArea, InsetsFromThePlatformOrTheFallback) {
  struct Case {
    std::optional<std::string> source;  // nothing: the platform call fails
    std::string text;
    plat::Vector4 inset;
  } cases[] = {
      {std::nullopt, "0, 0, 0, 0, 1", {0, 0, 0, 0}},
      {"10,20,30,40,1", "10,20,30,40,1", {10, 20, 30, 40}},
      {" 1 , -2,3 ,4 ,x", " 1 , -2,3 ,4 ,x", {1, -2, 3, 4}},  // the fifth part is not read
      {"1,2,3,4", "1,2,3,4", {0, 0, 0, 0}},
      {"1,2,3,4,5,6", "1,2,3,4,5,6", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The lambda copies the string, so the installed source does not depend on the loop's case
    // data.
    if (c.source) Tavorine::SafeAreaBridge::SetSource([s = *c.source] { return s; });
    else Tavorine::SafeAreaBridge::SetSource(nullptr);
    EXPECT_EQ(CoreUtils::getSafeAreaInsets(), c.text);
    const plat::Vector4 v = CoreUtils::getSafeAreaInset();
    EXPECT_EQ(v.x, c.inset.x);
    EXPECT_EQ(v.y, c.inset.y);
    EXPECT_EQ(v.z, c.inset.z);
    EXPECT_EQ(v.w, c.inset.w);
  }
  // The part count is right but the third part is not a number, so this throws, unlike a wrong
  // count, which yields zeros.
  Tavorine::SafeAreaBridge::SetSource([] { return std::string("1,2,three,4,5"); });
  EXPECT_THROW(CoreUtils::getSafeAreaInset(), Tavorine::FormatError);
  // An exception from the source is swallowed and replaced by the fallback text, so callers of the
  // text getter never see it.
  Tavorine::SafeAreaBridge::SetSource([]() -> std::string { throw std::logic_error("bridge"); });
  EXPECT_EQ(CoreUtils::getSafeAreaInsets(), "0, 0, 0, 0, 1");
  // The source is shared by the whole process; without this reset the throwing one would stay
  // installed for later tests.
  Tavorine::SafeAreaBridge::SetSource(nullptr);
}

}  // namespace
}  // namespace coretest
