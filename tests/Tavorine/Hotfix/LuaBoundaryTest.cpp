// Values and errors crossing between the host and Lua.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include "InterpreterFixture.h"
#include "Platform/Runtime/Delegate.h"
#include "Tavorine/Hotfix/HotfixErrors.h"

namespace hotfix_test {
namespace {

using plat::Value;
using plat::ValueKind;

TEST_F(InterpreterTest, ValuesComeBackAsTheyWent) {
  LoadModule();
  auto hero = Hero();
  auto counter = std::make_shared<Counter>();
  auto bytes = std::make_shared<plat::Bytes>(plat::Bytes{1, 2, 3});
  plat::Delegate<int(int)> twice([](int x) { return 2 * x; });
  struct Case {
    const char* what;
    Value in, out;
  };
  const Case cases[] = {
      {"null", Value(), Value()},
      {"bool", Value(true), Value(true)},
      {"int", Value(7), Value(7)},
      {"long", Value(std::int64_t(1) << 40), Value(std::int64_t(1) << 40)},
      {"small long", Value(std::int64_t(5)), Value(5)},  // Lua has one integer type
      {"float", Value(1.5f), Value(1.5)},
      {"double", Value(0.25), Value(0.25)},
      {"text", Value(std::string("a\0b", 3)), Value(std::string("a\0b", 3))},
      {"enum", Value::Enum(TypeNamed("HotfixTest.Rank"), 5), Value(5)},
      {"list", Value::List({Value(1), Value("x")}), Value::List({Value(1), Value("x")})},
      {"bytes", Value::ByteArray(bytes), Value::ByteArray(bytes)},
      {"vector", Value(plat::Vector3(1, 2, 3)), Value(plat::Vector3(1, 2, 3))},
      {"framework object", Value(counter), Value(counter)},
      {"framework type", Value::OfType(Counter::StaticType()), Value::OfType(Counter::StaticType())},
      {"module type", Value::OfType(TypeNamed("HotfixTest.Base")), Value::OfType(TypeNamed("HotfixTest.Base"))},
      {"script object", hero->Object(), hero->Object()},
      {"callback", Value(twice), Value(twice)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Value back = hero->Invoke("Echo", {c.in});
    EXPECT_EQ(back.Kind(), c.out.Kind());
    if (c.out.Kind() == ValueKind::List) {
      EXPECT_EQ(back.Items()->items, c.out.Items()->items);
    } else {
      EXPECT_EQ(back, c.out);
    }
  }
  Value map = hero->Invoke("Echo", {Value::Map({{Value("k"), Value(1)}, {Value(2), Value("two")}})});
  ASSERT_EQ(map.Kind(), ValueKind::Map);
  EXPECT_EQ(*map.Entries()->Find(Value("k")), Value(1));
  EXPECT_EQ(*map.Entries()->Find(Value(2)), Value("two"));
}

TEST_F(InterpreterTest, ADestroyedSceneObjectReachesLuaAsNil) {
  LoadModule();
  auto hero = Hero();
  Probe probe;
  probe.hits = 3;
  Value handle(probe.Handle<Probe>());
  ASSERT_EQ(handle.Kind(), ValueKind::SceneObject);
  EXPECT_EQ(hero->Invoke("IsNil", {handle}), Value(false));
  EXPECT_EQ(hero->Invoke("Hits", {handle}), Value(3));
  EXPECT_EQ(hero->Invoke("IsNull", {handle}), Value(false));
  plat::EngineObject::Destroy(&probe);
  EXPECT_EQ(hero->Invoke("IsNil", {handle}), Value(true));
  EXPECT_EQ(hero->Invoke("IsNull", {handle}), Value(true));
  EXPECT_THROW(hero->Invoke("Hits", {handle}), Tavorine::ScriptError);  // indexing nil
}

TEST_F(InterpreterTest, ModuleCodeReachesFrameworkMembersByName) {
  LoadModule();
  auto hero = Hero();
  auto counter = std::make_shared<Counter>();
  EXPECT_EQ(hero->Invoke("AddTo", {Value(counter), Value(5)}), Value(5));
  hero->Invoke("SetCount", {Value(counter), Value(9)});
  EXPECT_EQ(counter->count, 9);
  EXPECT_EQ(hero->Invoke("Count", {Value(counter)}), Value(9));
  Value made = hero->Invoke("MakeCounter", {Value(4)});
  EXPECT_EQ(made.Cast<std::shared_ptr<Counter>>()->count, 4);
}

TEST_F(InterpreterTest, HostCallsWorkFromCoroutines) {
  LoadModule();
  EXPECT_EQ(Hero()->Invoke("InCoroutine", {Value(std::make_shared<Counter>())}), Value("2 5/Hero<Eve>"));
}

TEST_F(InterpreterTest, FunctionsCrossAsCallbacksWithIdentity) {
  LoadModule();
  auto hero = Hero();
  Value f = hero->Invoke("Adder", {Value(10)});
  ASSERT_EQ(f.Kind(), ValueKind::Callback);
  EXPECT_EQ(f.CallbackCore()->DynamicInvoke(std::vector<Value>{Value(5)}), Value(15));
  auto typed = f.As<plat::Delegate<int(int)>>();
  EXPECT_EQ(typed(1), 11);
  // The same function handed back is the same callback; it comes back to Lua as itself.
  EXPECT_EQ(hero->Invoke("Echo", {f}), f);
  EXPECT_EQ(hero->Invoke("Call", {f, Value(2)}), Value(12));
  plat::Delegate<int(int)> twice([](int x) { return 2 * x; });
  EXPECT_EQ(hero->Invoke("Call", {Value(twice), Value(21)}), Value(42));
}

TEST_F(InterpreterTest, HostExceptionsCrossLuaWithTheirType) {
  LoadModule();
  auto hero = Hero();
  auto counter = std::make_shared<Counter>();
  EXPECT_THROW(hero->Invoke("Throw", {Value(counter)}), plat::InvalidOperationError);
  // Module code can catch it as an ordinary Lua error.
  EXPECT_EQ(hero->Invoke("Caught", {Value(counter)}), Value("false: the counter refused"));
  // A wrong argument type is refused before the call, naming the method and the argument.
  try {
    hero->Invoke("AddTo", {Value(counter), Value("not a number")});
    ADD_FAILURE() << "no error";
  } catch (const plat::InvalidCastError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("HotfixTest.Counter.Add: argument 1 must be a System.Int32, not a System.String"));
  }
  EXPECT_THROW(hero->Invoke("AddTwice", {Value(counter)}), plat::MissingMemberError);
}

// The per-frame form that wants no result runs the same method, keeps errors, and leaves the
// stack at its base level (the message handler's slot); an unknown method is no call, as with Invoke.
TEST_F(InterpreterTest, CallsThatWantNoResult) {
  LoadModule();
  auto hero = Hero();
  auto counter = std::make_shared<Counter>();
  for (int i = 0; i < 3; ++i) hero->InvokeNoResult("AddTo", {Value(counter), Value(2)});
  EXPECT_EQ(counter->count, 6);
  hero->InvokeNoResult("Name", {});  // a result nobody wants
  hero->InvokeNoResult("NoSuchMethod", {});
  EXPECT_THROW(hero->InvokeNoResult("Throw", {Value(counter)}), plat::InvalidOperationError);
  EXPECT_EQ(lua_gettop(app.Domain()->State()), Tavorine::LuaDomain::kBaseTop);
  // Without arguments from the host's frame the handler in the base slot reports the error, and
  // the failed call leaves nothing behind either way.
  for (int i = 0; i < 2; ++i) {
    try {
      if (i == 0)
        hero->InvokeNoResult("Broken", {});
      else
        hero->Invoke("Broken", {});
      ADD_FAILURE() << "no error";
    } catch (const Tavorine::ScriptError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr("broken without arguments"));
      EXPECT_THAT(e.what(), ::testing::HasSubstr("traceback"));
    }
    EXPECT_EQ(lua_gettop(app.Domain()->State()), Tavorine::LuaDomain::kBaseTop);
  }
  EXPECT_EQ(hero->Invoke("Name", {}), Value("hero Ann"));
}

TEST_F(InterpreterTest, NestedErrorsUnwindEachSideCleanly) {
  LoadModule();
  // Lua -> host -> Lua, where the innermost Lua code fails: the error leaves through both.
  try {
    Hero()->Invoke("RunFailing", {Value(std::make_shared<Counter>())});
    ADD_FAILURE() << "no error";
  } catch (const Tavorine::ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("deep failure"), std::string::npos) << e.what();
  }
  EXPECT_EQ(lua_gettop(app.Domain()->State()), Tavorine::LuaDomain::kBaseTop);
  EXPECT_EQ(Hero()->Invoke("Name", {}), Value("hero Ann"));
}

}  // namespace
}  // namespace hotfix_test
