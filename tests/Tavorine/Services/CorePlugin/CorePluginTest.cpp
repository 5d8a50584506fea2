// The default plug-in: its seven service modules under their interfaces' keys, in pass order,
// and the framework entry's boot with the plug-in configuration switch off, on the sample content.
#include "Tavorine/Services/CorePlugin/CorePlugin.h"

#include <gtest/gtest.h>

#include "Platform/Scene/Engine.h"
#include "Tavorine/Core/AppFixture.h"
#include "Tavorine/Core/App/GameApp.h"
#include "Tavorine/Core/Interfaces/ILogService.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Interfaces/IAudioService.h"
#include "Tavorine/Core/Interfaces/IDataService.h"
#include "Tavorine/Core/Interfaces/IInputManager.h"
#include "Tavorine/Core/Interfaces/INetServcice.h"
#include "Tavorine/Core/Interfaces/IUIManager.h"

namespace Tavorine {
namespace {

// The plug-in's own list, which every pass walks in order.
class OpenCorePlugin : public CorePlugin {
 public:
  // The cast is to a reference, so a module that is not a plat::Object throws std::bad_cast here
  // instead of being left out of the list.
  std::vector<std::string> ModuleClasses() const {
    std::vector<std::string> out;
    for (const auto& m : moduleList_) out.push_back(dynamic_cast<const plat::Object&>(*m).GetType().FullName());
    return out;
  }
};

// The key is a reference, not a copy: the string that ModuleKey returns must outlive the table.
// The reference member also makes rows copyable but not assignable, so a vector of them cannot be
// sorted or erased from in the middle.
struct Expected {
  const std::string& key;
  const char* moduleClass;
};

// Row order is part of the expectation, because the first test compares the plug-in's module list
// with it position by position. A module added to the plug-in needs its row at the matching place,
// and the count of 7 in that test must change with it.
std::vector<Expected> Table() {
  return {{ModuleKey<ILogService>(), "Tavorine.LogService"},
          {ModuleKey<INetServcice>(), "Tavorine.NetService"},
          {ModuleKey<IAssetService>(), "Tavorine.AddressAssetService"},
          {ModuleKey<IAudioService>(), "Tavorine.AudioService"},
          {ModuleKey<IUIManager>(), "Tavorine.UIManager"},
          {ModuleKey<IInputManager>(), "Tavorine.InputManager"},
          {ModuleKey<IDataService>(), "Tavorine.DataServiceSQLite"}};
}

class CorePluginTest : public coretest::AppTest {
 protected:
  // Content is read from the sample folder, while persistent data and cache go under the fixture's
  // own directory. Configure runs here so that the settings are in place before a test body
  // registers or boots anything.
  void SetUp() override {
    AppTest::SetUp();
    plat::AppSettings s;
    s.contentPath = TAV_SAMPLE_CONTENT;
    s.persistentDataPath = (dir / "data").string();
    s.cachePath = (dir / "cache").string();
    plat::Application::Configure(s);
  }
};

TEST_F(CorePluginTest, InstallsTheSevenServicesUnderTheirInterfacesInTableOrder) {
  auto plugin = std::make_shared<OpenCorePlugin>();
  EXPECT_EQ(plugin->GetPluginName(), "CorePlugin");
  auto pm = PluginManager::Instance();
  pm->Registered(plugin);

  const auto table = Table();
  // Class names are gathered in table order while each key is looked up. Comparing the whole
  // vector later catches two modules in swapped places, which the lookups by key would still pass.
  std::vector<std::string> classes;
  for (const Expected& e : table) {
    SCOPED_TRACE(e.key);
    auto m = pm->FindModule(e.key);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(dynamic_cast<const plat::Object&>(*m).GetType().FullName(), e.moduleClass);
    classes.push_back(e.moduleClass);
  }
  EXPECT_EQ(plugin->ModuleCount(), 7u);
  EXPECT_EQ(plugin->ModuleClasses(), classes);
  // Found through the service locator as each service's interface.
  EXPECT_EQ(CoreUtils::logService(), pm->FindModule(ModuleKey<ILogService>()));
  EXPECT_EQ(CoreUtils::netService(), pm->FindModule(ModuleKey<INetServcice>()));
  EXPECT_EQ(CoreUtils::assetService(), pm->FindModule(ModuleKey<IAssetService>()));
  EXPECT_EQ(CoreUtils::audioService(), pm->FindModule(ModuleKey<IAudioService>()));
  EXPECT_EQ(CoreUtils::uiManager(), pm->FindModule(ModuleKey<IUIManager>()));
  EXPECT_EQ(CoreUtils::inputManager(), pm->FindModule(ModuleKey<IInputManager>()));
  EXPECT_EQ(CoreUtils::dataService(), pm->FindModule(ModuleKey<IDataService>()));
  // The services "Plugin.xml" alone brings are not among them.
  EXPECT_EQ(CoreUtils::hotService(), nullptr);
}

TEST_F(CorePluginTest, EntryWithTheSwitchOffBootsTheSampleContentWithIt) {
  // The boot's summary line starting with "total: " is of type Log, and the test looks for it at
  // the end, so ordinary lines must get through the filter.
  plat::Console::SetFilter(plat::LogType::Log);
  GameApp* app = nullptr;
  // The scene builder writes to the local app through a reference, so the scene has to be loaded
  // while this test body is still running. The pointer is checked only after the load and one
  // step.
  plat::SceneManager::Register("Main", [&app](plat::Scene& s) {
    app = s.CreateGameObject("GameApp")->AddComponent<GameApp>();
    app->logLevel = plat::LogType::Log;
  });
  plat::SceneManager::LoadScene("Main");
  plat::PlayerLoop::Step(0.02f);
  ASSERT_NE(app, nullptr);
  // Boot takes several frames, so the loop is stepped until the app reports that it can update.
  // The streamed lambda is evaluated only on failure, when it joins the captured log lines into
  // the message.
  ASSERT_TRUE(StepUntil([&] { return app->CanUpdate(); })) << [&] {
    std::string all;
    for (const auto& l : Lines()) all += l.text + "\n";
    return all;
  }();

  auto pm = std::dynamic_pointer_cast<PluginManager>(app->PluginManagerRef());
  ASSERT_NE(pm, nullptr);
  // This has to be an ASSERT, since PluginAt(0) below needs at least one plug-in. Exactly one also
  // shows that no further plug-in was brought in with the switch off.
  ASSERT_EQ(pm->PluginCount(), 1u);
  EXPECT_EQ(pm->PluginAt(0)->GetPluginName(), "CorePlugin");
  for (const Expected& e : Table()) {
    SCOPED_TRACE(e.key);
    auto m = pm->FindModule(e.key);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->Initialized());
  }
  EXPECT_TRUE(Logged("total: ", plat::LogType::Log));
  // Warnings are tolerated; a single error or exception line anywhere in the boot fails the test
  // and prints its text.
  for (const auto& l : Lines())
    EXPECT_TRUE(l.type != plat::LogType::Error && l.type != plat::LogType::Exception) << l.text;
  // The data module serves the sample's tables, which the sound module waited for.
  EXPECT_TRUE(CoreUtils::dataService()->Initialized());

  // Quitting shuts every module down once and empties the registry.
  plat::PlayerLoop::Quit();
  // The registry is checked only after one more step following Quit; the zero delta adds no game
  // time.
  plat::PlayerLoop::Step(0.0f);
  EXPECT_EQ(PluginManager::Current(), nullptr);
}

}  // namespace
}  // namespace Tavorine
