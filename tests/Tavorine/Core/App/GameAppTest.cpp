/*
 * Boots the application entry in a small scene and steps the player loop by hand to check
 * start-up, configuration by file, shutdown and restart. The test modules and plug-ins append to
 * one shared event list, and the tests compare its order. A boot goes either through OnAddPlugin,
 * which finishes within the first step, or through a scrambled Plugin.xml, which arrives in a
 * later frame and must be waited for. Cases that boot repeatedly in one test reset the loop and
 * the framework first.
 */
#include "Tavorine/Core/App/GameApp.h"

#include <clocale>
#include <locale>

#include <gmock/gmock.h>

#include "Tavorine/Core/AppFixture.h"
#include "Platform/Scene/Engine.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/Plugin.h"
#include "Tavorine/Core/Plugin/PluginConfig.h"
#include "Tavorine/Core/Prefs/SecurePlayerPrefs.h"

namespace coretest {

// What the classes created by name do, in order (they cannot take a trace in their constructor).
inline std::vector<std::string>& Events() {
  // Built on first use and shared by all the classes here, so the fixture has to empty it around
  // each test.
  static std::vector<std::string> e;
  return e;
}

// Records every pass it gets. Init and Shut also go on to the base class, and the event is added
// before that call.
class NamedModule : public Tavorine::Module {
  PLAT_TYPE(NamedModule, Tavorine::Module, "CoreTests.NamedModule")
 public:
  void Init() override {
    Events().push_back("NamedModule.Init");
    Module::Init();
  }
  void AfterInit() override { Events().push_back("NamedModule.AfterInit"); }
  void Update() override { Events().push_back("NamedModule.Update"); }
  void Shut() override {
    Events().push_back("NamedModule.Shut");
    Module::Shut();
  }
};

class FakeAssetService : public Tavorine::Module, public Tavorine::IAssetService {
  PLAT_TYPE(FakeAssetService, Tavorine::Module, "CoreTests.FakeAssetService")
 public:
  // Tells the type registry about the interface, in addition to the C++ inheritance.
  static void Reflect(plat::TypeBuilder<FakeAssetService>& t) { t.Implements<Tavorine::IAssetService>(); }
  void SetOBBPath(std::string_view p) override { Events().push_back("SetOBBPath:" + std::string(p)); }
  void Update() override { Events().push_back("FakeAssetService.Update"); }
};

// Has no registered type: the plug-in below constructs it directly, so no lookup by name is
// needed.
class PluginModule : public Tavorine::Module {
 public:
  void Update() override { Events().push_back("PluginModule.Update"); }
};

class NamedPlugin : public Tavorine::Plugin {
  PLAT_TYPE(NamedPlugin, Tavorine::Plugin, "CoreTests.NamedPlugin")
 public:
  NamedPlugin() : Plugin("NamedPlugin") {}
  void OnAddModule() override {
    Events().push_back("NamedPlugin.OnAddModule");
    // Runs from OnAddModule, so this module appears once the plug-in is taken in, without an entry
    // in the document.
    AddModule("CoreTests.PluginModule", std::make_shared<PluginModule>());
  }
};

// Can be found by name but is neither module nor plug-in, which lets a test tell a wrong class
// from an unknown one.
class NotAModule : public plat::Object {
  PLAT_TYPE(NotAModule, plat::Object, "CoreTests.NotAModule")
};

// The entry with the default plug-in replaced by a stand-in.
class TestGameApp : public Tavorine::GameApp {
  PLAT_COMPONENT(TestGameApp, Tavorine::GameApp, "CoreTests.TestGameApp")
 public:
  TestGameApp() = default;
  TestGameApp(const TestGameApp&) = delete;
  void OnAddPlugin() override {
    Events().push_back("OnAddPlugin");
    auto p = std::make_shared<Tavorine::Plugin>("StandIn");
    Tavorine::PluginManager::Instance()->Registered(p);
    p->AddModule("CoreTests.NamedModule", std::make_shared<NamedModule>());
  }
  void OnInitialized() override { Events().push_back("GameApp.OnInitialized"); }
  void OnAfterInitialized() override { Events().push_back("GameApp.OnAfterInitialized"); }
};

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Tavorine::GameApp;
using Tavorine::PluginManager;

class GameAppTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    Events().clear();
  }
  void TearDown() override {
    // The base goes first, so that events recorded during teardown are cleared as well.
    AppTest::TearDown();
    Events().clear();
  }

  // Loads a scene "Main" holding one entry of type T, configured by `setup`.
  template <class T = TestGameApp, class F = std::nullptr_t>
  T* Boot(F setup = nullptr) {
    T* made = nullptr;
    plat::SceneManager::Register("Main", [&made, setup](plat::Scene& s) {
      plat::GameObject* g = s.CreateGameObject("GameApp");
      made = g->AddComponent<T>();
      made->logLevel = plat::LogType::Log;  // shows the start-up lines
      // Comes after the default level is set, so a test can override it, and before the first
      // step, so the entry starts with its final settings.
      if constexpr (!std::is_null_pointer_v<F>) setup(*made);
    });
    plat::SceneManager::LoadScene("Main");
    // One frame is enough for the default path, but not for the configuration file.
    plat::PlayerLoop::Step(0.02f);
    return made;
  }
  static std::vector<std::string> Head(std::size_t n) {
    const auto& e = Events();
    // Cut to the length of the list: asking for 6 of 3 events gives 3, and the comparison fails
    // without reading past the end.
    return {e.begin(), e.begin() + std::ptrdiff_t(std::min(n, e.size()))};
  }
  void WritePluginXml(std::string_view xml) {
    std::vector<std::uint8_t> b(xml.begin(), xml.end());
    // Scrambles the bytes in place, so the tests can state their documents as plain XML.
    Tavorine::FileScrambler::Encrypt(b);
    testsupport::WriteFile(dir / "content/Plugin.xml", std::string(b.begin(), b.end()));
  }
  // Boots with the configuration file and waits until the document was handled.
  TestGameApp* BootFromFile(std::string obb = "") {
    TestGameApp* app = Boot([obb](TestGameApp& a) {
      a.isUsePluginConfig_ = true;
      a.obbPath_ = obb;
    });
    // A good document ends the wait by enabling updates, a bad one by its logged error; without
    // the second condition a rejected document would never satisfy the wait.
    StepUntil([&] { return app->CanUpdate() || LoggedText("GameApp: "); });
    return app;
  }
};

TEST_F(GameAppTest, DefaultPathRegistersTheStandInAndRunsThePasses) {
  plat::Console::SetFilter(plat::LogType::Log);
  // A locale with one facet swapped in has no name of its own, so finding "C" after the boot
  // proves that start-up set the global locale anew.
  std::locale::global(std::locale(std::locale::classic(), new std::numpunct_byname<char>("C")));
  TestGameApp* app = Boot();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(std::locale().name(), "C");
  EXPECT_TRUE(app->CanUpdate());
  // Start and the first frame pass run in the same frame.
  EXPECT_THAT(Events(), ElementsAre("OnAddPlugin", "NamedModule.Init", "GameApp.OnInitialized",
                                    "NamedModule.AfterInit", "GameApp.OnAfterInitialized", "NamedModule.Update"));
  EXPECT_TRUE(Logged("boot time ", plat::LogType::Log));
  EXPECT_TRUE(Logged("total: ", plat::LogType::Log));
  EXPECT_FALSE(LoggedText("SetOBBPath"));
  Events().clear();
  plat::PlayerLoop::Step(0.02f);
  // The start-up passes ran once; a later frame brings only the update.
  EXPECT_THAT(Events(), ElementsAre("NamedModule.Update"));
}

TEST_F(GameAppTest, DefaultOnAddPluginCreatesTheDefaultPluginByName) {
  // This test binary does not link the services, so the class is not registered: an error on
  // the console, no crash, no initialisation.
  GameApp* app = Boot<GameApp>();
  ASSERT_NE(app, nullptr);
  EXPECT_FALSE(app->CanUpdate());
  // The message has to name the class that could not be created.
  EXPECT_TRUE(Logged("Tavorine.CorePlugin", plat::LogType::Exception));
}

TEST_F(GameAppTest, ConsoleFilterComesFromTheStoredLogType) {
  struct Case {
    // With nothing stored the scene's level holds. A stored number wins over it: 2 gives Warning
    // although the scene says Exception, and 0 gives Error although it says Log.
    std::optional<int> stored;
    plat::LogType sceneDefault, expected;
  } cases[] = {
      {std::nullopt, plat::LogType::Exception, plat::LogType::Exception},
      {std::nullopt, plat::LogType::Log, plat::LogType::Log},
      {2, plat::LogType::Exception, plat::LogType::Warning},
      {0, plat::LogType::Log, plat::LogType::Error},
  };
  for (const Case& c : cases) {
    plat::PlayerLoop::Reset();
    DropFramework();
    // Removes the number stored by an earlier case, which would otherwise outlive the framework
    // reset.
    Tavorine::SecurePlayerPrefs::DeleteAll();
    // Has to be stored before the boot, since the level is taken during start-up.
    if (c.stored) Tavorine::SecurePlayerPrefs::SetInt("LogType", *c.stored);
    TestGameApp* app = Boot([&](TestGameApp& a) { a.logLevel = c.sceneDefault; });
    EXPECT_EQ(plat::Console::Filter(), c.expected);
    // The level in force is also written back to the component.
    EXPECT_EQ(app->logLevel, c.expected);
  }
}

TEST_F(GameAppTest, ConfigurationFileRegistersDynamicPluginFirstThenDocumentOrder) {
  // App picks the Game element over Other, which comes first. The element named Anything is passed
  // over although its class exists, and the Name of the Plugin element has no effect: the plug-in
  // is known by the name from its constructor.
  WritePluginXml(R"(<?xml version="1.0" encoding="utf-8"?>
<!-- a comment before the root is not among the children looked at -->
<Config App="Game">
  <Other/>
  <Game>
    <Plugin Name="ignored" Class="CoreTests.NamedPlugin" Assembly=""/>
    <Module Name="Tavorine.IAssetService" Class="CoreTests.FakeAssetService" Assembly=""/>
    <Anything Class="CoreTests.NotAModule"/>
    <Module Name="Tests.Named" Class="CoreTests.NamedModule" Assembly="Tavorine"/>
  </Game>
</Config>)");
  plat::Console::SetFilter(plat::LogType::Log);
  TestGameApp* app = BootFromFile("/obb/main.obb");
  ASSERT_TRUE(app->CanUpdate()) << (Lines().empty() ? "" : Lines().back().text);
  auto pm = std::dynamic_pointer_cast<PluginManager>(app->PluginManagerRef());
  ASSERT_EQ(pm->PluginCount(), 2u);
  // Holds the modules listed directly in the document, and stands first although the document
  // starts with a Plugin element.
  EXPECT_EQ(pm->PluginAt(0)->GetPluginName(), "DynamicPlugin");
  EXPECT_EQ(pm->PluginAt(1)->GetPluginName(), "NamedPlugin");
  // Registered under the Name attribute, not under the class name.
  EXPECT_NE(pm->FindModule("Tests.Named"), nullptr);
  EXPECT_NE(Tavorine::CoreUtils::assetService(), nullptr);
  // Only the head is compared, because update events follow. The path reaches the asset service
  // before any module's Init is recorded.
  EXPECT_THAT(Head(6), ElementsAre("NamedPlugin.OnAddModule", "SetOBBPath:/obb/main.obb", "NamedModule.Init",
                                   "GameApp.OnInitialized", "NamedModule.AfterInit", "GameApp.OnAfterInitialized"));
  EXPECT_TRUE(Logged("App:Game", plat::LogType::Log));
  EXPECT_TRUE(Logged("plugin:CoreTests.NamedPlugin", plat::LogType::Log));
  EXPECT_TRUE(Logged("module:CoreTests.FakeAssetService ", plat::LogType::Log));
  EXPECT_TRUE(Logged("boot time2 ", plat::LogType::Log));
  EXPECT_TRUE(Logged("LoadFileAsync:", plat::LogType::Log));

  // The listed modules get each pass before the listed plug-ins' modules.
  Events().clear();
  plat::PlayerLoop::Step(0.02f);
  // NamedModule comes before PluginModule although its element stands after the plug-in's, because
  // passes follow the order of the plug-ins: DynamicPlugin, then NamedPlugin.
  EXPECT_THAT(Events(), ElementsAre("FakeAssetService.Update", "NamedModule.Update", "PluginModule.Update"));
}

TEST_F(GameAppTest, FramePassesDoNothingUntilTheFileHasArrived) {
  WritePluginXml(R"(<C><A><Module Name="Tavorine.IAssetService" Class="CoreTests.FakeAssetService"/></A></C>)");
  // Uses Boot and not BootFromFile, to look at the state after a single frame, before the wait.
  TestGameApp* app = Boot([](TestGameApp& a) { a.isUsePluginConfig_ = true; });
  auto pm = std::dynamic_pointer_cast<PluginManager>(app->PluginManagerRef());
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(pm->PluginCount(), 0u);  // the load completes in a later frame at the earliest
  EXPECT_TRUE(StepUntil([&] { return app->CanUpdate(); }));
  // The single module from the document sits in one plug-in.
  EXPECT_EQ(pm->PluginCount(), 1u);
}

TEST_F(GameAppTest, ApplicationElementIsTheNamedChildOrElseTheFirst) {
  // The asset module stands only in the element that should be chosen, so finding the service
  // proves the choice: App="Missing" falls back to the first child, no App takes the first child,
  // and App="B" takes the second.
  struct Case {
    const char* xml;
  } cases[] = {
      {R"(<C App="Missing"><A><Module Name="Tavorine.IAssetService" Class="CoreTests.FakeAssetService"/></A><B/></C>)"},
      {R"(<C><A><Module Name="Tavorine.IAssetService" Class="CoreTests.FakeAssetService"/></A><B/></C>)"},
      {R"(<C App="B"><A/><B>
         <Module Name="Tavorine.IAssetService" Class="CoreTests.FakeAssetService"/></B></C>)"},
  };
  for (const Case& c : cases) {
    plat::PlayerLoop::Reset();
    DropFramework();
    // Overwrites the document of the previous case.
    WritePluginXml(c.xml);
    TestGameApp* app = BootFromFile();
    EXPECT_TRUE(app->CanUpdate()) << c.xml;
    EXPECT_NE(Tavorine::CoreUtils::assetService(), nullptr) << c.xml;
  }
}

TEST_F(GameAppTest, BadConfigurationIsReportedAndLeavesTheFrameworkUninitialised) {
  // A valid module placed beside the fault, so that the missing asset service is not what stops
  // the boot. The last case leaves it out to get exactly that error.
  const std::string asset = R"(<Module Name="Tavorine.IAssetService" Class="CoreTests.FakeAssetService"/>)";
  // The oversized document is kMaxBytes spaces plus the 7 characters of its tags, so it is over
  // the limit by 7. Faults come in different depths: the file, the XML, the children of either
  // level, and the classes named.
  struct Case {
    // An empty string differs from no value: it writes an empty file.
    std::optional<std::string> xml;  // nothing: no file
    std::string error;
  } cases[] = {
      {std::nullopt, "Plugin.xml: missing, empty or unreadable: "},
      {"", "content/Plugin.xml"},
      {"<C>" + std::string(Tavorine::PluginConfig::kMaxBytes, ' ') + "</C>", "a configuration may have"},
      {" ", "No document element found"},
      {"<C><A>" + asset + "</C>", "Plugin.xml: "},
      {"<C App=\"A\"><!-- note --><A>" + asset + "</A></C>", "a comment among the children of <C>"},
      {"<C>text<A>" + asset + "</A></C>", "text among the children of <C>"},
      {"<C><A>" + asset + "<!-- off --></A></C>", "a comment among the children of <A>"},
      {"<C><A>" + asset + "<![CDATA[x]]></A></C>", "CDATA"},
      {"<C/>", "<C> is empty"},
      {"<C><A>" + asset + "<Module Name=\"X\" Class=\"CoreTests.Unknown\"/></A></C>", "CoreTests.Unknown"},
      {"<C><A>" + asset + "<Module Name=\"X\" Class=\"CoreTests.NotAModule\"/></A></C>", "CoreTests.NotAModule"},
      {"<C><A>" + asset + "<Plugin Class=\"CoreTests.NamedModule\"/></A></C>", "CoreTests.NamedModule"},
      {"<C><A>" + asset + "<Module Class=\"CoreTests.NamedModule\"/></A></C>", "without a \"Name\""},
      {"<C><A>" + asset + asset + "</A></C>", "Tavorine.IAssetService"},
      {"<C><A><Module Name=\"N\" Class=\"CoreTests.NamedModule\"/></A></C>", "no module is registered under"},
  };
  for (const Case& c : cases) {
    plat::PlayerLoop::Reset();
    DropFramework();
    Events().clear();
    // An error line left from the previous case would end the wait in BootFromFile at once, and
    // the checks would then read the wrong case's result.
    ClearLines();
    // Does nothing if there is no file, and makes sure that a case without a document finds none.
    std::filesystem::remove(dir / "content/Plugin.xml");
    if (c.xml) WritePluginXml(*c.xml);
    TestGameApp* app = BootFromFile();
    // Stops here if nothing was logged, since the messages below read the last line.
    ASSERT_TRUE(LoggedText("GameApp: ")) << c.xml.value_or("(no file)");
    EXPECT_TRUE(Logged(c.error, plat::LogType::Exception)) << c.xml.value_or("(no file)") << " -> "
                                                           << Lines().back().text;
    EXPECT_FALSE(app->CanUpdate());
    // Rules out only Init, since a document may fail after some of its entries were handled.
    EXPECT_THAT(Events(), ::testing::Not(::testing::Contains("NamedModule.Init")));
  }
}

TEST_F(GameAppTest, QuitThenDestroyShutsDownOnce) {
  TestGameApp* app = Boot();
  ASSERT_TRUE(app->CanUpdate());
  Events().clear();
  plat::PlayerLoop::Quit();
  plat::PlayerLoop::Step(0.02f);
  EXPECT_TRUE(plat::PlayerLoop::hasQuit());
  // One Shut in all, although quitting and destroying the entry both lead to a shutdown.
  EXPECT_THAT(Events(), ElementsAre("NamedModule.Shut"));
  EXPECT_EQ(PluginManager::Current(), nullptr);
}

TEST_F(GameAppTest, DestroyShutsDownAndClearsTheLocator) {
  TestGameApp* app = Boot();
  // Keeps the manager alive through the test, so the null from Current() below comes from the
  // shutdown and not from the end of the object.
  auto pm = app->PluginManagerRef();
  // The default path brings no asset service, so one is put in by hand to show that it gets
  // cleared.
  Tavorine::CoreUtils::assetService(std::make_shared<FakeAssetService>());
  Events().clear();
  plat::Destroy(app->gameObject());
  plat::PlayerLoop::Step(0.02f);
  EXPECT_THAT(Events(), ElementsAre("NamedModule.Shut"));
  EXPECT_EQ(PluginManager::Current(), nullptr);
  EXPECT_EQ(Tavorine::CoreUtils::assetService(), nullptr);
}

TEST_F(GameAppTest, EntryDestroyedBeforeTheFileArrivesRegistersNothing) {
  WritePluginXml(R"(<C><A><Module Name="Tavorine.IAssetService" Class="CoreTests.FakeAssetService"/></A></C>)");
  TestGameApp* app = Boot([](TestGameApp& a) { a.isUsePluginConfig_ = true; });
  // The load is still under way here, so its completion arrives for an entry that no longer
  // exists.
  plat::DestroyImmediate(app->gameObject());
  // A later load of the same file completes after the first one.
  bool marker = false;
  Tavorine::CoreUtils::LoadFileAsync((dir / "content/Plugin.xml").string(), [&](auto) { marker = true; });
  // Once the later load is done the first has completed too, so anything it registered would show
  // below.
  StepUntil([&] { return marker; });
  EXPECT_TRUE(Events().empty());
  ASSERT_EQ(PluginManager::Current(), nullptr);
}

// Counts before it throws, so the count shows each attempt although no update succeeds.
class ThrowingModule : public Tavorine::Module {
 public:
  int updates = 0;
  void Update() override {
    ++updates;
    throw std::runtime_error("module update failed");
  }
};

class ThrowingApp : public Tavorine::GameApp {
  PLAT_COMPONENT(ThrowingApp, Tavorine::GameApp, "CoreTests.ThrowingApp")
 public:
  ThrowingApp() = default;
  ThrowingApp(const ThrowingApp&) = delete;
  // Kept as members as well as handed to the plug-in, so a test can read the count from outside.
  std::shared_ptr<ThrowingModule> bad = std::make_shared<ThrowingModule>();
  std::shared_ptr<NamedModule> after = std::make_shared<NamedModule>();
  void OnAddPlugin() override {
    auto p = std::make_shared<Tavorine::Plugin>("P");
    Tavorine::PluginManager::Instance()->Registered(p);
    p->AddModule("bad", bad);
    // Added after the throwing module, so it is the one whose update is lost.
    p->AddModule("after", after);
  }
};

TEST_F(GameAppTest, ThrowingModuleIsLoggedEveryFrameAndTheLoopGoesOn) {
  ThrowingApp* app = Boot<ThrowingApp>();
  ASSERT_TRUE(app->CanUpdate());
  Events().clear();
  // Boot has already run a frame with updates, so the count is compared with this start and not
  // with zero.
  const int before = app->bad->updates;
  plat::PlayerLoop::Step(0.02f);
  plat::PlayerLoop::Step(0.02f);
  // One more for each of the two steps: a module that throws stays registered and is called again
  // in the next frame.
  EXPECT_EQ(app->bad->updates, before + 2);
  EXPECT_TRUE(Logged("module update failed", plat::LogType::Exception));
  EXPECT_THAT(Events(), ::testing::Not(::testing::Contains("NamedModule.Update")));  // skipped in that pass
}

TEST_F(GameAppTest, RestartCancelsTimersAndBootsANewFramework) {
  // The restart loads a scene of this name, while Boot registers only "Main"; the second entry
  // comes from here.
  plat::SceneManager::Register("GameApp", [](plat::Scene& s) {
    s.CreateGameObject("GameApp")->AddComponent<TestGameApp>();
  });
  TestGameApp* first = Boot();
  // Holding the old manager keeps its address in use, so the new one cannot get the same address
  // and pass for it.
  auto oldManager = first->PluginManagerRef();
  bool fired = false;
  plat::Timers::After(0.5f, [&] { fired = true; });
  Events().clear();
  Tavorine::CoreUtils::RestarGame();
  // Checked before any step: the timers are gone as soon as the call returns.
  EXPECT_EQ(plat::Timers::Count(), 0u);
  // Five steps of 0.2 s make 1 s, twice the timer's delay, so a surviving timer would have fired.
  for (int i = 0; i < 5; ++i) plat::PlayerLoop::Step(0.2f);
  EXPECT_FALSE(fired);
  // The old framework shuts down before the new one adds its plug-in. Later frames add more
  // updates, so only the first seven events are compared.
  EXPECT_THAT(Head(7), ElementsAre("NamedModule.Shut", "OnAddPlugin", "NamedModule.Init", "GameApp.OnInitialized",
                                   "NamedModule.AfterInit", "GameApp.OnAfterInitialized", "NamedModule.Update"));
  auto current = PluginManager::Current();
  ASSERT_NE(current, nullptr);
  EXPECT_NE(current, oldManager);
}

}  // namespace
}  // namespace coretest
