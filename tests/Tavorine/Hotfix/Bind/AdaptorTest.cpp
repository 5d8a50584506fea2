// The cross-binding adaptors: a Lua module's classes derive from the framework's classes, and
// the framework calls their bridges as its own objects.
#include <gtest/gtest.h>

#include <functional>

#include "BindFixture.h"
#include "Tavorine/Hotfix/HotfixTestSupport.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/Bind/CrossBindingAdaptors.h"
#include "Tavorine/Hotfix/HotfixErrors.h"
#include "Tavorine/Services/Net/Rpc/SprotoStream.h"
#include "Tavorine/Services/UI/UIAdaptors.h"

namespace bind_test {
namespace {

using namespace Tavorine;

// Each class overrides one operation, declares one with the wrong parameter count (no override)
// and leaves the others to the framework.
constexpr std::string_view kModule = R"lua(
local E = class("T.Entity", "Tavorine.ScenoLikeEntity")
function E:Start() note("E.Start") end
function E:OnEnable(x) note("E.OnEnable/1") end

local B = class("T.Binder", "Tavorine.BehaviourBinder")
function B:LateUpdate() note("B.LateUpdate") end
function B:FixedUpdate(x) note("B.FixedUpdate/1") end

local V = class("T.View", "Tavorine.GameView")
function V:BindUI() note("V.BindUI") end
function V:OnViewStart(x) note("V.OnViewStart/1") end

local P = class("T.Back", "Tavorine.UIPopValue")
function P:InvokePopMethod() note("P.InvokePopMethod"); return true end
local PW = class("T.BackWrong", "Tavorine.UIPopValue")
function PW:InvokePopMethod(x) return true end
class("T.BackNone", "Tavorine.UIPopValue")

local M = class("T.Msg", "Sproto.SprotoTypeBase")
function M:Tag() return 7 end
function M:encode(stream) note("M.encode@" .. stream.Position); return stream:Write("abc") end
function M:decode() note("M.decode") end
local MW = class("T.MsgWrong", "Sproto.SprotoTypeBase")
function MW:Tag(x) return 9 end
class("T.MsgNone", "Sproto.SprotoTypeBase")

class("T.ViewBinder", "Tavorine.ViewBinder")
local VB = class("T.ViewBinderOwn", "Tavorine.ViewBinder")
function VB:OnDestroy() note("VB.OnDestroy") end

local Proto = class("T.Protocol", "Sproto.ProtocolBase")
function Proto:ToString() return "T.ProtocolText" end
)lua";

// Loads the module afresh for each test, with the logging class in front because the module's
// methods call note.
class Adaptors : public BindTest {
 protected:
  void SetUp() override {
    BindTest::SetUp();
    Load(std::string(kLogClass) + std::string(kModule));
  }
};

// One operation on one class. The result of run is compared with saw, and the module's notes with
// log, so a row tells whether the override, the framework's own code or the default answered.
struct Row {
  const char* name;
  std::function<std::string(Adaptors&)> run;  // what the framework saw
  const char* log;                             // what the module did
  const char* saw;
};

// An override with the wrong parameter count must behave like a missing one. Such methods write a
// note ending in "/1", which would show up in the log if they were called after all.
TEST_F(Adaptors, EachOperationRunsTheOverrideTheFrameworkOrTheDefault) {
  const Row rows[] = {
      {"entity override", [](Adaptors& t) { t.Bridge<ScenoLikeEntity>("T.Entity")->Start(); return std::string(); },
       "E.Start", ""},
      {"entity wrong count",
       [](Adaptors& t) { t.Bridge<ScenoLikeEntity>("T.Entity")->OnEnable(); return std::string(); }, "", ""},
      {"entity missing", [](Adaptors& t) { t.Bridge<ScenoLikeEntity>("T.Entity")->Update(); return std::string(); },
       "", ""},
      {"binder override",
       [](Adaptors& t) {
         auto b = t.Bridge<BehaviourBinder>("T.Binder");
         std::string saw;
         // Expected not to run: the override replaces the framework's whole pass, callback
         // included, so saw stays empty.
         b->lateUpdateCallback = [&] { saw += "late"; };
         b->LateUpdate();
         return saw;
       },
       "B.LateUpdate", ""},
      {"binder missing: the framework's pass runs its callback",
       [](Adaptors& t) {
         auto b = t.Bridge<BehaviourBinder>("T.Binder");
         std::string saw;
         // With no Update in the module, the bridge falls through to the framework's pass, which
         // runs this callback.
         b->updateCallback = [&] { saw += "update"; };
         b->Update();
         return saw;
       },
       "", "update"},
      {"binder wrong count",
       [](Adaptors& t) {
         auto b = t.Bridge<BehaviourBinder>("T.Binder");
         std::string saw;
         // The module's FixedUpdate takes an extra parameter and so does not count; the
         // framework's pass runs instead, and with it this callback.
         b->fixedUpdateCallback = [&] { saw += "fixed"; };
         b->FixedUpdate();
         return saw;
       },
       "", "fixed"},
      {"view override", [](Adaptors& t) { t.Bridge<GameView>("T.View")->BindUI(); return std::string(); }, "V.BindUI",
       ""},
      {"view wrong count", [](Adaptors& t) { t.Bridge<GameView>("T.View")->OnViewStart(); return std::string(); }, "",
       ""},
      {"view missing",
       [](Adaptors& t) {
         bool ran = false;
         t.Bridge<GameView>("T.View")->LoadUI([&] { ran = true; });
         return std::string(ran ? "ran" : "");  // the framework's LoadUI does nothing
       },
       "", ""},
      {"back-key override",
       [](Adaptors& t) { return std::to_string(t.Bridge<UIPopValue>("T.Back")->InvokePopMethod()); },
       "P.InvokePopMethod", "1"},
      {"back-key wrong count",
       [](Adaptors& t) { return std::to_string(t.Bridge<UIPopValue>("T.BackWrong")->InvokePopMethod()); }, "", "0"},
      {"back-key missing",
       [](Adaptors& t) { return std::to_string(t.Bridge<UIPopValue>("T.BackNone")->InvokePopMethod()); }, "", "0"},
      {"message Tag", [](Adaptors& t) { return std::to_string(t.Bridge<Sproto::SprotoTypeBase>("T.Msg")->Tag()); },
       "", "7"},
      {"message Tag wrong count",
       [](Adaptors& t) { return std::to_string(t.Bridge<Sproto::SprotoTypeBase>("T.MsgWrong")->Tag()); }, "", "0"},
      {"message Tag missing",
       [](Adaptors& t) { return std::to_string(t.Bridge<Sproto::SprotoTypeBase>("T.MsgNone")->Tag()); }, "", "0"},
      {"message encode",
       [](Adaptors& t) {
         Sproto::SprotoStream s;
         // Two bytes already in the stream show that the module writes at the current position: it
         // notes 2, appends "abc" and returns 3, which makes "3:xyabc".
         s.Write("xy", 2);
         int n = t.Bridge<Sproto::SprotoTypeBase>("T.Msg")->encode(s);
         auto w = s.Written();
         return std::to_string(n) + ":" + std::string(w.begin(), w.end());
       },
       "M.encode@2", "3:xyabc"},
      {"message encode missing",
       [](Adaptors& t) {
         // Without an override, encode returns 0 and leaves the position of the stream at 0.
         Sproto::SprotoStream s;
         return std::to_string(t.Bridge<Sproto::SprotoTypeBase>("T.MsgNone")->encode(s)) + ":" +
                std::to_string(s.Position());
       },
       "", "0:0"},
      {"message decode",
       [](Adaptors& t) {
         const std::uint8_t empty[] = {0, 0};
         // init hands over to the module's decode and returns 2, the length of the input.
         return std::to_string(t.Bridge<Sproto::SprotoTypeBase>("T.Msg")->init(empty));
       },
       "M.decode", "2"},
      {"view binder missing: the framework's destroy empties its views",
       [](Adaptors& t) {
         auto vb = t.Bridge<ViewBinder>("T.ViewBinder");
         // One view is put in the list so that emptying it can be seen: the framework's OnDestroy
         // takes the size from 1 to 0.
         vb->m_hotfixViewComps.push_back(t.Bridge<GameView>("T.View"));
         vb->OnDestroy();
         return std::to_string(vb->m_hotfixViewComps.size());
       },
       "", "0"},
      {"view binder override",
       [](Adaptors& t) {
         auto vb = t.Bridge<ViewBinder>("T.ViewBinderOwn");
         // Here the module's OnDestroy replaces the framework's and does not call the base, so the
         // view stays in the list and the size remains 1.
         vb->m_hotfixViewComps.push_back(t.Bridge<GameView>("T.View"));
         vb->OnDestroy();
         return std::to_string(vb->m_hotfixViewComps.size());
       },
       "VB.OnDestroy", "1"},
      {"protocol text form",
       [](Adaptors& t) { return t.Bridge<plat::Object>("T.Protocol")->ToString(); }, "", "T.ProtocolText"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row must start with an empty log, or the notes of the row before would be counted as
    // its own.
    ClearLog();
    EXPECT_EQ(r.run(*this), r.saw);
    EXPECT_EQ(Log(), r.log);
  }
  // The protocol bridge is a real protocol table.
  auto proto = Bridge<plat::Object>("T.Protocol");
  // The cast to a reference throws if the bridge is not a protocol, so a wrong type fails the test
  // as well as a null table.
  EXPECT_NE(dynamic_cast<Sproto::ProtocolBase&>(*proto).Protocol(), nullptr);
}

// T.Counter counts and notes each call, then may raise before it reaches the base call, which
// makes it visible how far an update got. T.Setter writes one field that the framework class has
// and one that only the Lua object has.
constexpr std::string_view kBaseCalls = R"lua(
local E = class("T.Counter", "Tavorine.BehaviourBinder")
function E:ctor() self.calls = 0 end
function E:Update()
  self.calls = self.calls + 1
  note("module " .. self.calls)
  if self.fail then error("update failed") end
  hotfix.base(self):Update()
end
function E:ToString() return "T.CounterText" end
function E:Fail(on) self.fail = on end
class("T.Plain", "Tavorine.ScenoLikeEntity")

local S = class("T.Setter", "Tavorine.ScenoLikeEntity")
function S:Start() self.needUpdate = true; self.own = 5 end
function S:Update() note("transform " .. tostring(self.transform ~= nil) .. ", own " .. self.own) end
)lua";

// The override calls the framework's Update through hotfix.base. That call must reach the
// framework and not the override again, which would recurse without end.
TEST_F(BindTest, ABaseCallRunsTheFrameworkOnceAndAFailedOverrideLeavesNoMark) {
  Load(std::string(kLogClass) + std::string(kBaseCalls));
  auto o = New("T.Counter");
  // Both sides are needed: the script object to call the module's Fail, and its framework object
  // to be driven as the framework would.
  auto b = std::dynamic_pointer_cast<BehaviourBinder>(o->FrameworkObject());
  ASSERT_NE(b, nullptr);
  int framework = 0;
  b->updateCallback = [&] { ++framework; };
  b->Update();
  // One update gives one framework pass, run from inside the override.
  EXPECT_EQ(framework, 1);
  EXPECT_EQ(Log(), "module 1");

  // The override raises: the error reaches the caller, and the next call runs the override again
  // (a mark left set would send it straight to the framework).
  auto fail = [&](bool on) {
    plat::Value r;
    const plat::Value a[] = {plat::Value(on)};
    ASSERT_TRUE(domain->Call(o->Class(), o.get(), "Fail", a, r));
  };
  fail(true);
  // The count in the module rises to 2 before the error, but the base call is not reached, so the
  // framework's count stays at 1.
  EXPECT_THROW(b->Update(), ScriptError);
  fail(false);
  ClearLog();
  b->Update();
  // Number 3 shows that the failed call was counted and that the override ran again; the
  // framework's count is now 2.
  EXPECT_EQ(Log(), "module 3");
  EXPECT_EQ(framework, 2);

  // Text forms: the module's ToString, else the module class's full name.
  EXPECT_EQ(b->ToString(), "T.CounterText");
  EXPECT_EQ(Bridge<ScenoLikeEntity>("T.Plain")->ToString(), "T.Plain");
}

// Fields of the framework class are shared by both sides, while a field the class does not know,
// such as own, stays with the Lua object.
TEST_F(BindTest, AModuleObjectReadsAndWritesItsFrameworkFields) {
  Load(std::string(kLogClass) + std::string(kBaseCalls));
  auto e = Bridge<ScenoLikeEntity>("T.Setter");
  plat::GameObject* g = plat::GameObject::Create("holder");
  // The entity gets only a weak reference; the game object stays the owner of its transform.
  e->transform = plat::MakeWeak(&g->transform());
  e->Start();
  EXPECT_TRUE(e->needUpdate);  // written to the framework object, not to the Lua table
  // The module reads the transform set from C++ above and its own field set in Start.
  e->Update();
  EXPECT_EQ(Log(), "transform true, own 5");
}


// Each method puts its own name in the error text, so the test can tell that the error came from
// the method it called. encode instead passes a number where the stream wants bytes, which makes
// the host raise the error.
constexpr std::string_view kRaising = R"lua(
local E = class("T.BadEntity", "Tavorine.ScenoLikeEntity")
for _, n in ipairs({ "OnEnable", "Start", "Update", "OnDisable", "OnDestroy", "LateUpdate", "FixedUpdate" }) do
  E[n] = function(self) error("module fault in " .. n) end
end
local V = class("T.BadView", "Tavorine.GameView")
for _, n in ipairs({ "BindUI", "OnViewStart", "OnViewDestroy" }) do V[n] = function(self) error("module fault in " .. n) end end
local P = class("T.BadBack", "Tavorine.UIPopValue")
function P:InvokePopMethod() error("module fault in InvokePopMethod") end
local M = class("T.BadMsg", "Sproto.SprotoTypeBase")
function M:Tag() error("module fault in Tag") end
function M:encode(stream) return stream:Write(42) end   -- not bytes: the host's error, through Lua
local Host = class("T.Host")
function Host.static.Missing(entity) return entity:NoSuchOperation() end
)lua";

// An error in a module must reach the C++ caller as a ScriptError with the module's text, and
// leave the bridge usable for the next call.
TEST_F(BindTest, AModuleRaisingInEveryOverrideGivesAClearErrorAtEachCallAndTheHostGoesOn) {
  Load(std::string(kLogClass) + std::string(kRaising));
  auto e = Bridge<ScenoLikeEntity>("T.BadEntity");
  auto v = Bridge<GameView>("T.BadView");
  auto p = Bridge<UIPopValue>("T.BadBack");
  auto m = Bridge<Sproto::SprotoTypeBase>("T.BadMsg");
  // The name serves both as the trace label and as the text looked for in the error message.
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"OnEnable", [&] { e->OnEnable(); }},       {"Start", [&] { e->Start(); }},
      {"Update", [&] { e->Update(); }},           {"OnDisable", [&] { e->OnDisable(); }},
      {"OnDestroy", [&] { e->OnDestroy(); }},     {"LateUpdate", [&] { e->LateUpdate(); }},
      {"FixedUpdate", [&] { e->FixedUpdate(); }}, {"BindUI", [&] { v->BindUI(); }},
      {"OnViewStart", [&] { v->OnViewStart(); }}, {"OnViewDestroy", [&] { v->OnViewDestroy(); }},
      {"InvokePopMethod", [&] { p->InvokePopMethod(); }}, {"Tag", [&] { m->Tag(); }},
  };
  for (int round = 0; round < 2; ++round)  // the second round: no mark was left set
    for (const auto& [name, call] : calls) {
      SCOPED_TRACE(name);
      try {
        call();
        // Reached only if the call returned normally, which would mean that the module's error was
        // swallowed.
        ADD_FAILURE() << "no error";
      } catch (const ScriptError& err) {
        EXPECT_NE(std::string(err.what()).find(std::string("module fault in ") + name), std::string::npos)
            << err.what();
      }
    }
  // A host error raised inside the override comes back as itself.
  Sproto::SprotoStream s;
  // The error passes from the host through Lua and back to the host, and must keep its C++ type
  // instead of turning into a ScriptError.
  EXPECT_THROW(m->encode(s), plat::InvalidCastError);
  // An operation the framework class does not have, called on a module object, names both.
  try {
    // The entity is handed over as a script object, and the module then calls a method that
    // neither it nor its framework class has.
    Static("T.Host", "Missing", {plat::Value(std::shared_ptr<plat::ScriptObject>(New("T.BadEntity")))});
    ADD_FAILURE() << "no error";
  } catch (const std::exception& err) {
    EXPECT_NE(std::string(err.what()).find("NoSuchOperation"), std::string::npos) << err.what();
  }
  // A class that fails in its overrides can still be instantiated, and without a ToString of its
  // own it gives the class name.
  EXPECT_EQ(Bridge<ScenoLikeEntity>("T.BadEntity")->ToString(), "T.BadEntity");
}

}  // namespace
}  // namespace bind_test

namespace bind_test {
namespace {

// Through the interpreter host, as the window manager makes a view: the framework side of a new
// object of the module's view class, whose operations run the module's code.
TEST_F(BindTest, InstantiatingAViewClassGivesABridgeRunningTheModulesLoadStartAndDestroy) {
  const std::string source = std::string(kLogClass) + R"lua(
local V = class("T.HostView", "Tavorine.GameView")
function V:LoadUI(done) note("load"); done() end
function V:OnViewStart() note("start") end
function V:OnViewDestroy() note("destroy") end
)lua";
  // The app is built with the verifier of the same key that signs the image below, so the two
  // belong together.
  Tavorine::HotfixApp_Interpreter app(hotfix_test::Key().Verifier());
  const hotfix_test::Bytes image = hotfix_test::ToBytes(source);
  app.Load(image, hotfix_test::Key().Sign(image));
  // The bindings are set up on the app's own domain, before any object of the view class is made.
  HotfixBind::HotfixBind::Init(app.Domain().get());
  // The script was loaded through the app and not through the fixture's Load, so the fixture is
  // pointed at the app's domain before its log is read.
  domain = app.Domain();
  auto view = app.Instantiate<GameView>("T.HostView", plat::ArgList::Empty());
  ASSERT_NE(view, nullptr);
  bool loaded = false;
  // The delegate crosses into Lua as done, and the module calls it after noting "load"; loaded
  // turns true only if that call comes back to C++.
  view->LoadUI([&] { loaded = true; });
  view->OnViewStart();
  view->OnViewDestroy();
  EXPECT_TRUE(loaded);
  // The notes come in the order of the three calls, joined by semicolons.
  EXPECT_EQ(Log(), "load;start;destroy");
  EXPECT_EQ(view->ToString(), "T.HostView");
}

}  // namespace
}  // namespace bind_test
