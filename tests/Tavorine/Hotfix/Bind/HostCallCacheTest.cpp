// What the by-name call path caches (the caller per type and name, the method a caller resolved
// for a receiver type, the override a bridge resolved) must never outlive what it was found from:
// overloads still pick by argument, a member added later is seen, every error keeps its words
// after a cached success, and a redefined override runs from the next call.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include "BindFixture.h"
#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Core/Scene/ScenoLikeEntity.h"
#include "Tavorine/Hotfix/Lua/LuaCall.h"

namespace cache_test {

class Meter : public plat::Object {
  PLAT_TYPE(Meter, plat::Object, "CacheTest.Meter")

 public:
  int total = 0;
  int Add(int a, int b) { return total += a + b; }
  std::string JoinText(const std::string& a, const std::string& b) { return a + "+" + b; }
  int JoinNumbers(int a, int b) { return a * 10 + b; }
  int Listen(plat::Delegate<void(int)> cb) {
    cb(7);
    return 1;
  }
  static void Reflect(plat::TypeBuilder<Meter>& t) {
    t.Method("Add", &Meter::Add)
        .Method("Join", &Meter::JoinText)
        .Method("Join", &Meter::JoinNumbers)
        .Method("Listen", &Meter::Listen);
  }
};

// Inherits Add; the test gives it its own later.
class Gauge : public Meter {
  PLAT_TYPE(Gauge, Meter, "CacheTest.Gauge")

 public:
  static void Reflect(plat::TypeBuilder<Gauge>&) {}
};

// Another type with a method of the same name: one Lua caller serves both.
class Scale : public plat::Object {
  PLAT_TYPE(Scale, plat::Object, "CacheTest.Scale")

 public:
  int Add(int a, int b) { return a * b; }
  static void Reflect(plat::TypeBuilder<Scale>& t) { t.Method("Add", &Scale::Add); }
};

namespace {

using ::testing::HasSubstr;
using plat::Value;

constexpr std::string_view kCalls = R"lua(
function add(o, a, b) return o:Add(a, b) end
function join(o, a, b) return o:Join(a, b) end
function addVia(f, o, a, b) return f(o, a, b) end
function addOf(o) return o.Add end
function listen(o, f) local got; local r = o:Listen(f or function(x) got = x end); return got or r end
function twice(o, n) return o:Twice(n) end
function addOne(o, a) return o:Add(a) end
)lua";

class HostCallCache : public bind_test::BindTest {
 protected:
  void SetUp() override {
    BindTest::SetUp();
    Load(kCalls, false);
  }
  // Calls the module's global `fn` with the arguments; C++ errors come back as themselves.
  Value Call(const char* fn, std::vector<Value> args) {
    lua_State* L = domain->State();
    Tavorine::lua::StackGuard guard(L);
    lua_getglobal(L, fn);
    for (const Value& a : args) domain->PushValue(L, a);
    Tavorine::lua::ProtectedCall(L, int(args.size()), 1);
    return domain->ReadValue(L, -1);
  }
  std::string ErrorOf(const char* fn, std::vector<Value> args) {
    try {
      Call(fn, std::move(args));
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  }
};

TEST_F(HostCallCache, CallsPickTheirOverloadAndTheirReceiversMethodEveryTime) {
  auto m = Value(std::make_shared<Meter>());
  auto s = Value(std::make_shared<Scale>());
  auto g = Value(std::make_shared<Gauge>());
  struct Step {
    const char* fn;
    std::vector<Value> args;
    Value want;
  };
  Value add = Call("addOf", {m});
  const Step steps[] = {
      {"add", {m, Value(1), Value(2)}, Value(3)},
      {"add", {m, Value(1), Value(2)}, Value(6)},  // cached: same method, same object
      {"join", {m, Value("a"), Value("b")}, Value("a+b")},
      {"join", {m, Value(1), Value(2)}, Value(12)},
      {"join", {m, Value("c"), Value("d")}, Value("c+d")},
      {"add", {s, Value(3), Value(4)}, Value(12)},  // the same caller, another type
      {"add", {g, Value(1), Value(1)}, Value(2)},   // inherited
      {"addVia", {add, s, Value(5), Value(5)}, Value(25)},
      {"addVia", {add, m, Value(1), Value(0)}, Value(7)},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.fn);
    EXPECT_EQ(Call(st.fn, st.args), st.want);
  }
}

TEST_F(HostCallCache, ErrorsAfterACachedSuccessKeepTheirWords) {
  auto m = Value(std::make_shared<Meter>());
  ASSERT_EQ(Call("add", {m, Value(1), Value(2)}), Value(3));
  ASSERT_EQ(Call("listen", {m}), Value(7));
  ASSERT_EQ(Call("join", {m, Value(1), Value(2)}), Value(12));
  struct Case {
    const char* fn;
    std::vector<Value> args;
    const char* words;
  };
  const Case cases[] = {
      {"add", {m, Value("x"), Value(2)}, "CacheTest.Meter.Add: argument 1 must be a System.Int32, not a System.String"},
      {"add", {m, Value(1), Value(true)}, "CacheTest.Meter.Add: argument 2 must be a System.Int32, not a System.Boolean"},
      {"addOne", {m, Value(1)}, "CacheTest.Meter has no method 'Add' taking 1 arguments"},
      {"twice", {m, Value(1)}, "CacheTest.Meter has no member 'Twice'"},
      {"listen", {m, Value(5)}, "CacheTest.Meter.Listen: argument 1 must be a function, not a System.Int32"},
      {"join", {m, Value(1), Value("b")}, "CacheTest.Meter.Join: argument 1 must be a System.String, not a System.Int32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_THAT(ErrorOf(c.fn, c.args), HasSubstr(c.words));
  }
  // And the cached path still works after each error.
  EXPECT_EQ(Call("add", {m, Value(1), Value(1)}), Value(5));
  EXPECT_EQ(Call("listen", {m}), Value(7));
}

// A descriptor that gains a method after the callers were cached: the new method is reachable,
// and a derived type's own method now wins over the inherited one it was resolved to before.
TEST_F(HostCallCache, AMethodAddedAfterTheCacheFilledIsSeen) {
  auto m = Value(std::make_shared<Meter>());
  auto g = Value(std::make_shared<Gauge>());
  ASSERT_EQ(Call("add", {g, Value(1), Value(2)}), Value(3));
  ASSERT_THAT(ErrorOf("twice", {m, Value(4)}), HasSubstr("has no member 'Twice'"));

  auto& meter = const_cast<plat::Type&>(Meter::StaticType());
  auto& gauge = const_cast<plat::Type&>(Gauge::StaticType());
  plat::Method twice;
  twice.name = "Twice";
  twice.params = {plat::Parameter{{}, &plat::TypeOf<int>()}};
  twice.returnType = &plat::TypeOf<int>();
  twice.call = twice.callOwn = [](const Value&, std::span<const Value> a) { return Value(a[0].As<int>() * 2); };
  meter.AddMethod(twice);
  EXPECT_EQ(Call("twice", {m, Value(4)}), Value(8));

  plat::Method own;
  own.name = "Add";
  own.params = {plat::Parameter{{}, &plat::TypeOf<int>()}, plat::Parameter{{}, &plat::TypeOf<int>()}};
  own.returnType = &plat::TypeOf<int>();
  own.call = own.callOwn = [](const Value&, std::span<const Value>) { return Value(100); };
  gauge.AddMethod(own);
  EXPECT_EQ(Call("add", {g, Value(1), Value(2)}), Value(100));
  EXPECT_EQ(Call("add", {m, Value(1), Value(2)}), Value(3));  // the base keeps its own
}

constexpr std::string_view kEntity = R"lua(
local E = class("T.Entity", "Tavorine.ScenoLikeEntity")
function E:Update() note("first") end
function redefine() function E:Update() note("second") end end
)lua";

// A bridge keeps the override it resolved only while the module's classes stay as they were;
// the override redefined, or a new domain loaded, runs its own code from the next call.
using BridgeCache = bind_test::BindTest;

TEST_F(BridgeCache, ABridgeRunsARedefinedOverrideAndEachDomainItsOwn) {
  Load(std::string(bind_test::kLogClass) + std::string(kEntity));
  auto e = Bridge<Tavorine::ScenoLikeEntity>("T.Entity");
  e->Update();
  e->Update();
  lua_getglobal(domain->State(), "redefine");
  Tavorine::lua::ProtectedCall(domain->State(), 0, 0);
  e->Update();
  EXPECT_EQ(Log(), "first;first;second");

  auto first = domain;
  Load(std::string(bind_test::kLogClass) + std::string(kEntity));
  auto f = Bridge<Tavorine::ScenoLikeEntity>("T.Entity");
  f->Update();
  e->Update();  // the first domain's bridge still runs the first domain's module
  EXPECT_EQ(Log(), "first");
  domain = first;
  EXPECT_EQ(Log(), "first;first;second;second");
}

}  // namespace
}  // namespace cache_test
