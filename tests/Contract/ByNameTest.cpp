// The contract tried as a module author would: the sample Lua module reaching the logging, data
// and asset modules by name in a booted client, and the errors a module meets for an unknown
// member or a wrong argument.
#include <chrono>
#include <filesystem>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Scene/SceneManager.h"
#include "Tavorine/Core/App/GameApp.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/HotfixTestSupport.h"

namespace contract {
namespace {

using ::testing::HasSubstr;
using plat::Value;

std::vector<Value> Items(const Value& v) {
  const auto* items = v.Items();
  return items ? items->items : std::vector<Value>{};
}

class ByNameTest : public coretest::AppTest {
 protected:
  Value Probe(const char* method) {
    const hotfix_test::Bytes probe = hotfix_test::ReadBinary(TAV_CONTRACT_LUA "/Probe.lua");
    app.Load(probe, hotfix_test::Key().Sign(probe));
    return app.InvokeStatic("Contract.Probe", method, plat::ArgList::Empty());
  }
  Tavorine::HotfixApp_Interpreter app{hotfix_test::Key().Verifier()};
};

TEST_F(ByNameTest, UnknownMembersAndWrongArgumentsAreErrorsNamingThem) {
  const std::vector<Value> r = Items(Probe("Errors"));
  ASSERT_EQ(r.size(), 8u);
  EXPECT_THAT(r[0].ToString(), HasSubstr("Tavorine.CoreUtils has no member 'NoSuchThing'"));
  EXPECT_THAT(r[1].ToString(), HasSubstr("Tavorine.InputManager has no member 'NoSuchThing'"));
  // A number where a callback goes is an error, not a callback that never runs.
  EXPECT_THAT(r[2].ToString(), HasSubstr("Tavorine.IInputManager.AddTouchEvent: argument 1 ('eventOnToucheBegin') "
                                         "must be a function, not a System.Int32"));
  EXPECT_THAT(r[3].ToString(), HasSubstr("argument 2 ('eventOnToucheZoomed') must be a function"));
  EXPECT_THAT(r[4].ToString(), HasSubstr("no type 'Tavorine.NoSuchType' is registered"));
  EXPECT_THAT(r[5].ToString(), HasSubstr("Tavorine.VersionUtil.GetVersionStr: argument 1 ('versionNumber') must be a "
                                         "System.Int64, not a System.String"));
  EXPECT_THAT(r[6].ToString(), HasSubstr("Tavorine.InputManager has no member 'NoSuchThing'"));
  EXPECT_THAT(r[7].ToString(), HasSubstr("has no method 'GetTouchCount' taking 1 arguments"));
}

TEST_F(ByNameTest, OutParametersStaticsAndConstructionFromLua) {
  const std::vector<Value> r = Items(Probe("Forms"));
  ASSERT_EQ(r.size(), 10u);
  EXPECT_EQ(r[0], Value(8));  // Crypt works on 8-byte values
  EXPECT_EQ(r[1], Value(8));
  EXPECT_EQ(r[2], Value("nil"));  // not 8 bytes: nothing
  EXPECT_EQ(r[3], Value(0));      // no main camera: no hits ...
  EXPECT_EQ(r[4], Value(-1));     // ... and the index as a second result
  EXPECT_EQ(r[5], Value(6));
  EXPECT_EQ(r[6], Value("Tavorine.PluginManager"));  // a property, read without a call
  EXPECT_EQ(r[7], Value(1));
  EXPECT_EQ(r[8], Value("string"));
  EXPECT_THAT(r[9].ToString(), HasSubstr("0.5"));  // a math value made from its components
}

// The sample module, booted as the client boots it from the sample content: it logs through the
// logging module, reads a record through the data module, makes a scene object from a template
// through the asset module and fills the list of another.
class SampleModuleTest : public coretest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    plat::AppSettings s;
    s.contentPath = TAV_SAMPLE_CONTENT;
    s.persistentDataPath = (dir / "data").string();
    s.cachePath = (dir / "cache").string();
    s.version = "1.2.3";
    plat::Application::Configure(s);
  }
};

TEST_F(SampleModuleTest, TheSampleLuaModuleUsesTheServicesByName) {
  hotfix_test::ConsoleCapture lines;
  Tavorine::GameApp* app = nullptr;
  plat::SceneManager::Register("Main", [&app](plat::Scene& s) {
    app = s.CreateGameObject("GameApp")->AddComponent<Tavorine::GameApp>();
    app->isUsePluginConfig_ = true;
    app->logLevel = plat::LogType::Log;
  });
  plat::SceneManager::LoadScene("Main");
  const char* made = "from the template ui/Panel";
  // The list window: 1,000 records on ten row objects, reused when the list moves at frame 30.
  const char* filled = "Hotfix.Game: the list of ui/ListWindow holds 1000 records, 10 rows made";
  const char* scrolled = "Hotfix.Game: list scrolled to record 100 (record 100), 10 rows made, 10 reuses";
  for (int i = 0; i < 600 && !(lines.Has(made) && lines.Has(scrolled)); ++i) {
    plat::PlayerLoop::Step(0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(lines.Has("Hotfix.Game.Initialize(Tavorine.PluginManager, HotFixService): the Lua module is running"))
      << lines.All();
  EXPECT_TRUE(lines.Has("Hotfix.Game: Language record 1 reads \"OK\"")) << lines.All();
  EXPECT_TRUE(lines.Has(made)) << lines.All();
  EXPECT_TRUE(lines.Has(filled)) << lines.All();
  EXPECT_TRUE(lines.Has(scrolled)) << lines.All();
  EXPECT_TRUE(lines.Has("Hotfix.Game.Update(): frame 1")) << lines.All();
  plat::PlayerLoop::Quit();
  plat::PlayerLoop::Step(0.02f);
  EXPECT_TRUE(lines.Has("Hotfix.Game.Shut(): after")) << lines.All();
}

}  // namespace
}  // namespace contract
