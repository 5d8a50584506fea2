// The interpreter host's operations: loading, creation, calls by name, and their empty results.
#include <gtest/gtest.h>

#include "InterpreterFixture.h"
#include "Tavorine/Hotfix/HotfixErrors.h"
#include "Tavorine/Hotfix/Lua/LuaObject.h"

namespace hotfix_test {
namespace {

using plat::Value;
using Tavorine::HotfixObject;

// Without a module, creation by name gives nullptr, calls give a null Value, and printMemory
// writes no line at all; nothing here throws.
TEST_F(InterpreterTest, BeforeLoadEverythingIsEmpty) {
  EXPECT_EQ(app.Instantiate("HotfixTest.Base", {}), nullptr);
  EXPECT_EQ(app.Instantiate<View>("HotfixTest.MyView", {}), nullptr);
  HotfixObject handle(app, "HotfixTest.Base");
  EXPECT_TRUE(app.Invoke(&handle, "Made", {}).IsNull());
  EXPECT_TRUE(app.InvokeParent(&handle, "HotfixTest.Base", "Made", {}).IsNull());
  EXPECT_TRUE(app.InvokeStatic("HotfixTest.Base", "Twice", {Value(1)}).IsNull());
  EXPECT_TRUE(app.GetTypes().empty());
  EXPECT_TRUE(app.GetAppDomain().IsNull());
  app.printMemory();
  EXPECT_TRUE(console.Lines().empty());
  // Creation by descriptor needs no module for framework types.
  EXPECT_TRUE(app.Instantiate(Counter::StaticType()).Cast<std::shared_ptr<Counter>>());
}

TEST_F(InterpreterTest, LoadLogsTheModeAndTheImageLength) {
  const std::string source = "local x = 1";
  LoadSource(source);
  Bytes b = ToBytes(source);
  // These two bytes are no real debug data; the load still succeeds, and only the mode line
  // differs from the load without symbols.
  plat::Bytes symbols{1, 2};
  app.Load(b, Key().Sign(b), &symbols);
  std::vector<std::string> lines;
  for (const auto& l : console.Lines()) lines.push_back(l.text);
  // Both numbers are the byte length of the source: "local x = 1" has 11.
  const std::string length = "rDLLMS的Length: 11  Position: 11";
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Lua 热更新模式 没有调试信息", length, "Lua 热更新模式 附加调试信息", length}));
  EXPECT_TRUE(app.GetAppDomain().Cast<std::shared_ptr<Tavorine::LuaDomain>>());
}

// Bytes that do not compile give a ModuleLoadError, while a module that compiles but raises as its
// top level runs gives a ScriptError. Neither kind of failure may leave a domain behind.
TEST_F(InterpreterTest, ImagesThatAreNotModulesAreErrors) {
  EXPECT_THROW(app.Load({}, {}), Tavorine::ModuleLoadError);
  EXPECT_THROW(LoadSource("this is not Lua"), Tavorine::ModuleLoadError);
  // The leading escape and "Lua" are the mark of a precompiled chunk, so this image fails as
  // broken bytecode rather than as source text.
  EXPECT_THROW(LoadSource("\x1bLua\x54garbage"), Tavorine::ModuleLoadError);
  EXPECT_THROW(LoadSource("error('the module fails as it loads')"), Tavorine::ScriptError);
  EXPECT_TRUE(app.GetAppDomain().IsNull());
}

// The module's only statement writes a log line, so the console tells whether any of its code ran.
// The three refused loads must leave neither that line nor a domain; the properly signed load at
// the end shows that the line does appear when the code runs.
TEST_F(InterpreterTest, UnsignedOrTamperedImagesNeverRun) {
  const std::string source = "hotfix.log('module code ran')";
  Bytes b = ToBytes(source);
  Bytes sig = Key().Sign(b);
  Bytes tampered = b;
  tampered[1] ^= 1;
  EXPECT_THROW(app.Load(b, {}), Tavorine::ImageRejectedError);
  EXPECT_THROW(app.Load(tampered, sig), Tavorine::ImageRejectedError);
  EXPECT_THROW(app.Load(b, TestKey().Sign(b)), Tavorine::ImageRejectedError);
  EXPECT_FALSE(console.Has("module code ran"));
  EXPECT_TRUE(app.GetAppDomain().IsNull());
  app.Load(b, sig);
  EXPECT_TRUE(console.Has("module code ran"));
}

TEST_F(InterpreterTest, MissingTypesAndMethodsGiveEmptyResults) {
  LoadModule();
  // With a module loaded, an unknown type still gives a handle: its object is null, it keeps the
  // name asked for, and calls through it return null. Before a load the same call returns nullptr
  // instead.
  auto none = app.Instantiate("HotfixTest.NoSuchType", {});
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->Object().IsNull());
  EXPECT_EQ(none->TypeName(), "HotfixTest.NoSuchType");
  EXPECT_TRUE(none->Invoke("Made", {}).IsNull());
  EXPECT_TRUE(none->InvokeParent("HotfixTest.Base", "Made", {}).IsNull());
  EXPECT_TRUE(app.Instantiate("HotfixTest.Rank", {})->Object().IsNull());  // an enum has no objects

  auto hero = Hero();
  EXPECT_TRUE(hero->Invoke("NoSuchMethod", {}).IsNull());
  EXPECT_TRUE(hero->InvokeParent("HotfixTest.NoSuchType", "Name", {}).IsNull());
  EXPECT_TRUE(app.InvokeStatic("HotfixTest.NoSuchType", "Twice", {Value(1)}).IsNull());
  EXPECT_TRUE(app.InvokeStatic("HotfixTest.Base", "NoSuchStatic", {}).IsNull());

  // A handle whose object is absent still serves statics.
  HotfixObject handle(app, "HotfixTest.Base");
  EXPECT_EQ(handle.InvokeStatic("Twice", {Value(21)}), Value(42));
  EXPECT_TRUE(handle.Invoke("Made", {}).IsNull());
}

TEST_F(InterpreterTest, MethodsTheModuleRedefinesAreCalledFromThenOn) {
  LoadModule();
  auto hero = Hero();
  // Called repeatedly, as every frame: the second call of each uses what the first resolved.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(hero->Invoke("Name", {}), Value("hero Ann"));
    EXPECT_TRUE(hero->Invoke("Late", {}).IsNull());
  }
  // Both a method that was found (Name) and one that was missing (Late) must be looked up afresh
  // after this call. A remembered hit would go on answering "hero Ann", and a remembered miss
  // would go on giving null.
  app.InvokeStatic("HotfixTest.Hero", "Redefine", {});
  EXPECT_EQ(hero->Invoke("Name", {}), Value("renamed Ann"));
  EXPECT_EQ(hero->Invoke("Late", {}), Value("late"));
  EXPECT_EQ(hero->Invoke("Name", {Value("Dame")}), Value("Dame Ann"));  // the other overload stays
}

TEST_F(InterpreterTest, TypedCreationGivesTheFrameworkSideObject) {
  LoadModule();
  auto domain = app.GetAppDomain().Cast<std::shared_ptr<Tavorine::LuaDomain>>();
  // Lets this domain build a ViewBridge for module classes that derive from View. It must be
  // registered before the first MyView is created, or creation throws.
  domain->AddBridgeFactory(View::StaticType(), [](const plat::Type&) { return std::make_unique<ViewBridge>(); });

  auto view = app.Instantiate<View>("HotfixTest.MyView", {});
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Title(), "bridge");
  // The framework sees the bridge, whose title is "bridge"; InstanceOf leads from it back to the
  // script object, whose type is the module's own class.
  EXPECT_EQ(domain->InstanceOf(view.get())->GetType().FullName(), "HotfixTest.MyView");
  EXPECT_NE(app.Instantiate<plat::Object>("HotfixTest.MyView", {}), nullptr);
  EXPECT_THROW(app.Instantiate<Counter>("HotfixTest.MyView", {}), plat::InvalidCastError);
  // A module class without a framework base is no framework object.
  EXPECT_THROW(app.Instantiate<plat::Object>("HotfixTest.Base", {}), plat::InvalidCastError);
  // Typed creation has no empty handle to return, so an unknown type throws here, while the
  // untyped form gives a handle without an object.
  EXPECT_THROW(app.Instantiate<View>("HotfixTest.NoSuchType", {}), plat::TypeLoadError);

  // By descriptor: a module type gives what the framework sees; others the runtime's creation.
  Value made = app.Instantiate(TypeNamed("HotfixTest.MyView"));
  EXPECT_EQ(made.Cast<std::shared_ptr<View>>()->Title(), "bridge");
  // A module class with no framework base has no framework-side object, so the script object
  // itself comes back.
  EXPECT_EQ(app.Instantiate(TypeNamed("HotfixTest.Base")).Kind(), plat::ValueKind::Script);
  EXPECT_THROW(app.Instantiate(NoDefault::StaticType()), plat::TypeLoadError);
}

// Each test has its own fixture and so a new domain, which lacks the bridge factory registered in
// the test above. The error must name the framework base that needs an adaptor.
TEST_F(InterpreterTest, AClassWithAFrameworkBaseNeedsAnAdaptor) {
  LoadModule();
  try {
    app.Instantiate("HotfixTest.MyView", {});
    ADD_FAILURE() << "created";
  } catch (const Tavorine::ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("no adaptor lets module classes derive from 'HotfixTest.View'"),
              std::string::npos)
        << e.what();
  }
}

TEST_F(InterpreterTest, AHandlePinsItsObjectUntilItDies) {
  LoadModule();
  // The counts follow the holders: a and b make 2; resetting a leaves 2, because copy still holds
  // that object; clearing copy gives 1, and resetting b gives 0.
  auto alive = [&] { return app.InvokeStatic("HotfixTest.Pinned", "Alive", {}); };
  auto a = app.Instantiate("HotfixTest.Pinned", {});
  auto b = app.Instantiate("HotfixTest.Pinned", {});
  EXPECT_EQ(alive(), Value(2));
  Value copy = a->Object();  // a second holder of the same object
  a.reset();
  EXPECT_EQ(alive(), Value(2));
  copy = Value();
  EXPECT_EQ(alive(), Value(1));
  b.reset();
  EXPECT_EQ(alive(), Value(0));
}

// The second load puts a new domain in place of the first. A value kept from the old one loses its
// pin and a handle's calls return null, but the value can still tell its type name. Objects
// created afterwards work in the new domain.
TEST_F(InterpreterTest, ASecondLoadLeavesTheFirstDomainsHandlesInert) {
  LoadModule();
  auto hero = Hero();
  Value object = hero->Object();
  LoadModule();
  EXPECT_FALSE(object.Script()->Pinned());
  EXPECT_TRUE(hero->Invoke("Name", {}).IsNull());
  EXPECT_EQ(object.ToString(), "HotfixTest.Hero");
  EXPECT_EQ(Hero("Cy")->Invoke("Name", {}), Value("hero Cy"));
}

// The inner scope destroys the host while the shared handle lives on. Calls through the handle
// must then give null instead of reaching into the dead host, and its object must no longer be
// pinned.
TEST_F(InterpreterTest, HandlesOfADeadHostReturnNothing) {
  std::shared_ptr<Tavorine::IHotfixObject> hero;
  {
    Tavorine::HotfixApp_Interpreter other(Key().Verifier());
    Bytes b = ToBytes(ReadAsText(TAV_TEST_LUA_DIR "/Module.lua"));
    other.Load(b, Key().Sign(b));
    hero = other.Instantiate("HotfixTest.Hero", {Value("Di")});
    EXPECT_EQ(hero->Invoke("Name", {}), Value("hero Di"));
  }
  EXPECT_TRUE(hero->Invoke("Name", {}).IsNull());
  EXPECT_TRUE(hero->InvokeStatic("Twice", {Value(1)}).IsNull());
  EXPECT_FALSE(hero->Object().Script()->Pinned());
}

// The caller gets one ScriptError whose text holds the message, the Lua stack and the place in the
// module, so a failure can be located from the exception alone.
TEST_F(InterpreterTest, ErrorsInModuleCodePassToTheCallerWithTheirTraceback) {
  LoadModule();
  try {
    Hero()->Invoke("Fail", {Value("boom")});
    ADD_FAILURE() << "no error";
  } catch (const Tavorine::ScriptError& e) {
    std::string text = e.what();
    EXPECT_NE(text.find("boom"), std::string::npos) << text;
    EXPECT_NE(text.find("stack traceback"), std::string::npos) << text;
    EXPECT_NE(text.find("Hotfix.dll:"), std::string::npos) << text;  // the module's line
  }
  // The host stays usable after an error.
  EXPECT_EQ(Hero()->Invoke("Name", {}), Value("hero Ann"));
}

TEST_F(InterpreterTest, PrintMemoryListsOnlyLargeTypes) {
  LoadModule();
  app.printMemory();
  // This must be an ASSERT: back() on an empty list would be undefined behaviour.
  ASSERT_EQ(console.Lines().size(), 3u);  // two load lines, then the report
  const auto report = console.Lines().back();
  EXPECT_EQ(report.type, plat::LogType::Warning);
  EXPECT_NE(report.text.find(" MB\nType:\tHotfixTest.Big\t方法大小: "), std::string::npos) << report.text;
  // Hero is in the same module but stays under the size limit, so it must not be listed.
  EXPECT_EQ(report.text.find("HotfixTest.Hero"), std::string::npos) << report.text;
}

}  // namespace
}  // namespace hotfix_test
