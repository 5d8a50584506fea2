// The interpreter set-up: what it registers, in which order, and what that changes for the
// module's functions and math values.
#include <gtest/gtest.h>

#include <cmath>

#include "BindFixture.h"
#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Hotfix/HotfixErrors.h"
#include "Tavorine/Services/Net/Service/NetService.h"
#include "Tavorine/Core/Types/NetPackInfo.h"

namespace bind_test {

// A host object taking callbacks of a registered shape and of one no set-up registers.
class Taker final : public plat::Object {
  PLAT_TYPE(Taker, plat::Object, "BindTest.Taker")

 public:
  static void Reflect(plat::TypeBuilder<Taker>& t) {
    t.MethodFn("Floats", [](Taker&, plat::Delegate<void(float)> f) { f(2.5f); })
        .MethodFn("Doubles", [](Taker&, plat::Delegate<void(double, double)> f) { f(1, 2); })
        .MethodFn("Holds", [](Taker&, plat::Delegate<bool(int)> f) { return f(3); });
  }
};

namespace {

using Kind = Tavorine::LuaBindings::Kind;

TEST_F(BindTest, InitRegistersAdaptorsThenShapesValueTypesRedirectionsAndTheRest) {
  Load("", false);
  HotfixBind::HotfixBind::Init(domain.get());
  const auto& log = domain->Bindings().Entries();
  ASSERT_GT(log.size(), 30u);
  const char* adaptors[] = {"Sproto.ProtocolBaseAdaptor",       "Sproto.SprotoTypeBaseAdaptor",
                            "Tavorine.UIPopValueAdaptor",       "Tavorine.BehaviourBinderAdaptor",
                            "Tavorine.GameViewAdaptor",         "Tavorine.ScenoLikeEntityAdaptor",
                            "Tavorine.ViewBinderAdaptor"};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(log[i].kind, Kind::Adaptor);
    EXPECT_EQ(log[i].name, adaptors[i]);
  }
  // Step by step: each kind's first entry comes after the previous step's last.
  auto first = [&](Kind k) {
    for (std::size_t i = 0; i < log.size(); ++i)
      if (log[i].kind == k) return i;
    return log.size();
  };
  auto last = [&](Kind k) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < log.size(); ++i)
      if (log[i].kind == k) at = i;
    return at;
  };
  EXPECT_EQ(first(Kind::MethodShape), 7u);
  EXPECT_EQ(log[7].name, "integer, integer");
  const std::size_t values = first(Kind::ValueType);
  EXPECT_EQ(log[values].name, "plat.Vector3");
  EXPECT_EQ(log[values + 1].name, "plat.Quaternion");
  EXPECT_EQ(log[values + 2].name, "plat.Vector2");
  // Then the redirections, the JSON mapper's first and the database connection's last (the data
  // module is linked into this program), then step 4.
  const std::size_t redirected = first(Kind::Redirection), lastRedirected = last(Kind::Redirection);
  EXPECT_EQ(redirected, values + 3);
  const char* redirections[] = {"Tavorine.rcjson.ToObject",     "Tavorine.IDataService.QueryRecord",
                                "Tavorine.IDataService.QueryRecords", "Tavorine.IDataService.QueryTable",
                                "Tavorine.ITable.QueryRecord",  "Tavorine.ITable.QueryRecords",
                                "Tavorine.OrmConnection.ORM"};
  ASSERT_EQ(lastRedirected - redirected + 1, std::size(redirections));
  for (std::size_t i = 0; i < std::size(redirections); ++i) EXPECT_EQ(log[redirected + i].name, redirections[i]);
  EXPECT_EQ(log[lastRedirected + 1].kind, Kind::MethodShape);
  EXPECT_LT(lastRedirected, first(Kind::FunctionShape));
  EXPECT_LT(first(Kind::FunctionShape), first(Kind::Convertor));
  // The tween setter and the float UI action both wrap the float shape.
  EXPECT_TRUE(domain->Bindings().HasShape(typeid(void(float))));
}

TEST_F(BindTest, WithoutADomainTheHelperDoesNothingAndInitRaisesOneClearError) {
  EXPECT_NO_THROW(Tavorine::HotfixBindHelper::Init(nullptr));
  try {
    HotfixBind::HotfixBind::Init(nullptr);
    FAIL() << "no error";
  } catch (const plat::InvalidOperationError& e) {
    EXPECT_NE(std::string(e.what()).find("no interpreter domain"), std::string::npos) << e.what();
  }
  // By name, as the module calls it in reflection mode (GetAppdomain gives nothing).
  const plat::Type* t = plat::TypeRegistry::Get().Find("HotfixBind.HotfixBind");
  ASSERT_NE(t, nullptr);
  const plat::Value none[] = {plat::Value()};
  EXPECT_THROW(t->FindMethod("Init", 1)->Invoke({}, none), plat::InvalidOperationError);
}

constexpr std::string_view kTaker = R"lua(
local M = class("T.Taker")
function M.static.Floats(t) local got; t:Floats(function(x) got = x end); return got end
function M.static.Doubles(t) local got; t:Doubles(function(a, b) got = a + b end); return got end
function M.static.NotAFunction(t) t:Floats(42) end
function M.static.Holds(t, answer) return t:Holds(function(n) return answer end) end
)lua";

TEST_F(BindTest, AfterTheSetUpOnlyRegisteredShapesTakeLuaFunctions) {
  auto taker = plat::Value(std::make_shared<Taker>());
  // Without the set-up every shape passes.
  Load(kTaker, false);
  EXPECT_EQ(Static("T.Taker", "Doubles", {taker}).As<double>(), 3.0);
  Load(kTaker, true);
  EXPECT_FLOAT_EQ(Static("T.Taker", "Floats", {taker}).As<float>(), 2.5f);
  try {
    Static("T.Taker", "Doubles", {taker});
    FAIL() << "an unregistered shape was admitted";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("void (double, double)"), std::string::npos) << e.what();
  }
  EXPECT_THROW(Static("T.Taker", "NotAFunction", {taker}), std::exception);
  // A function of a function shape answering a value of another type: an error at the call.
  EXPECT_EQ(Static("T.Taker", "Holds", {taker, plat::Value(true)}), plat::Value(true));
  try {
    Static("T.Taker", "Holds", {taker, plat::Value("yes")});
    FAIL() << "a text was read as a bool";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("System.Boolean"), std::string::npos) << e.what();
  }
  // The domain keeps working after these errors.
  EXPECT_FLOAT_EQ(Static("T.Taker", "Floats", {taker}).As<float>(), 2.5f);
}

constexpr std::string_view kSplitter = R"lua(
local M = class("T.Net")
function M.static.Clients(net)
  local ok, e = pcall(function()
    return net:CreateClient(function() end, function() end, function(segment) error("ran") end)
  end)
  local plain = net:CreateClient(function() end, function() end, nil)
  return tostring(e) .. "\n" .. tostring(plain ~= nil)
end
)lua";

// The frame splitter runs on a socket thread, where module code must not run: its shape is
// registered, and the network module refuses a module function as a splitter by name.
TEST_F(BindTest, AModuleSplitterIsRefusedSoItNeverRunsOffTheMainThread) {
  Load(kSplitter);
  EXPECT_TRUE(domain->Bindings().HasShape(typeid(std::optional<Tavorine::NetPackInfo>(std::span<const std::uint8_t>))));
  auto net = std::make_shared<Tavorine::NetService>();
  const std::string r = Static("T.Net", "Clients", {plat::Value(std::shared_ptr<plat::Object>(net))}).ToString();
  EXPECT_NE(r.find("would run on a socket thread; pass nil for the default frames"), std::string::npos) << r;
  EXPECT_NE(r.find("\ntrue"), std::string::npos) << r;  // without one: a client with the default frames
}

constexpr std::string_view kMath = R"lua(
local V3 = hotfix.type("plat.Vector3")
local Q = hotfix.type("plat.Quaternion")
local V2 = hotfix.type("plat.Vector2")
local M = class("T.Math")
function M.static.Run(which)
  local a, b = V3(1, 2, 3), V3(-4, 0.5, 2)
  local q, r = Q.Euler(30, 45, 60), Q.Euler(-10, 5, 90)
  local results = {
    add = a + b, sub = a - b, scale = a * 2.5, lscale = 0.5 * a, div = a / 4, neg = -a,
    cross = V3.Cross(a, b), normal = a.normalized, up = V3.up + V3.forward,
    qq = q * r, qv = q * a, euler = q.eulerAngles, v2 = V2(3, 4) * 2 - V2.one,
  }
  local scalars = { dot = V3.Dot(a, b), dist = V3.Distance(a, b), mag = a.magnitude, angle = Q.Angle(q, r),
                    v2mag = V2(3, 4).magnitude }
  return results[which] or scalars[which]
end
function M.static.Before() return hotfix.type("plat.Vector3")(1, 2, 3) + hotfix.type("plat.Vector3")(1, 1, 1) end
)lua";

TEST_F(BindTest, VectorAndRotationOperatorsMatchThePlatformMath) {
  using plat::Quaternion;
  using plat::Vector3;
  Load(kMath);
  const Vector3 a(1, 2, 3), b(-4, 0.5f, 2);
  const Quaternion q = Quaternion::Euler(30, 45, 60), r = Quaternion::Euler(-10, 5, 90);
  struct V {
    const char* name;
    Vector3 want;
  };
  const V vectors[] = {{"add", a + b},       {"sub", a - b},         {"scale", a * 2.5f},
                       {"lscale", 0.5f * a}, {"div", a / 4},         {"neg", -a},
                       {"cross", Vector3::Cross(a, b)}, {"normal", a.normalized()},
                       {"up", Vector3::up + Vector3::forward},      {"qv", q * a},
                       {"euler", q.eulerAngles()}};
  for (const V& v : vectors) {
    SCOPED_TRACE(v.name);
    const Vector3 got = Static("T.Math", "Run", {plat::Value(v.name)}).Cast<Vector3>();
    EXPECT_NEAR(got.x, v.want.x, 1e-5);
    EXPECT_NEAR(got.y, v.want.y, 1e-5);
    EXPECT_NEAR(got.z, v.want.z, 1e-5);
  }
  const Quaternion qq = Static("T.Math", "Run", {plat::Value("qq")}).Cast<Quaternion>();
  const Quaternion want = q * r;
  EXPECT_NEAR(qq.x, want.x, 1e-5);
  EXPECT_NEAR(qq.y, want.y, 1e-5);
  EXPECT_NEAR(qq.z, want.z, 1e-5);
  EXPECT_NEAR(qq.w, want.w, 1e-5);
  const plat::Vector2 v2 = Static("T.Math", "Run", {plat::Value("v2")}).Cast<plat::Vector2>();
  EXPECT_NEAR(v2.x, 5, 1e-5);
  EXPECT_NEAR(v2.y, 7, 1e-5);
  const std::pair<const char*, double> scalars[] = {{"dot", Vector3::Dot(a, b)},
                                                    {"dist", Vector3::Distance(a, b)},
                                                    {"mag", a.magnitude()},
                                                    {"angle", Quaternion::Angle(q, r)},
                                                    {"v2mag", 5.0}};
  for (auto [name, want] : scalars) {
    SCOPED_TRACE(name);
    EXPECT_NEAR(Static("T.Math", "Run", {plat::Value(name)}).As<double>(), want, 1e-5);
  }
  // A domain without the set-up has the values but not their operators.
  Load(kMath, false);
  EXPECT_THROW(Static("T.Math", "Before"), std::invalid_argument);
}

}  // namespace
}  // namespace bind_test
