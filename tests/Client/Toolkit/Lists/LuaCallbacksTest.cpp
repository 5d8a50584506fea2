// A Lua module's callbacks on pointer events get the event data: readable and markable during the
// call, an error once it returns. Greying and tips are called by name too.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Client/Toolkit/Common/GrayChildrens.h"
#include "Client/Toolkit/Common/SmallBehaviours.h"
#include "Client/Toolkit/Press/EventTriggers.h"
#include "ListTestSupport.h"
#include "Platform/Scene/Instantiate.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Templates/TemplateReader.h"
#include "Tavorine/Hotfix/Bind/HotfixBind.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/Lua/LuaDomain.h"
#include "Tavorine/Hotfix/HotfixTestSupport.h"
#include "Tavorine/Hotfix/ImageVerifier.h"

namespace liststest {
namespace {

// The callbacks append to `seen`, and Report joins it with "|", so one string shows which handlers
// ran and in what order. Hook sets onSelect and then calls SetOnSelectCB on the same trigger, to
// show which of the two handlers remains. The click handler logs `used` before it calls Use, and
// stores the event in `kept` so that ReadKept can try it after the callback has returned.
// FillWindow counts in `made` just the entries whose isInit is false, so a row object taken up
// again does not raise the number.
constexpr std::string_view kModule = R"lua(
local Events = class("Game.Events")
local FuncTab = hotfix.type("Tavorine.ListView+FuncTab")
local seen, kept = {}, nil
local function add(s) seen[#seen + 1] = s end
function Events.static.Hook(trigger, listener, list)
  trigger.onPointerClick = function(e)
    add(string.format("click %d %.0f,%.0f %d %s", e.pointerId, e.position.x, e.position.y, e.clickCount,
                      tostring(e.used)))
    e:Use()
    kept = e
  end
  trigger.onSelect = function(e) add("select " .. tostring(e.used)) end
  trigger.onMove = function(e) add(string.format("move %d %.0f", e.moveDir, e.moveVector.x)) end
  trigger:SetOnSelectCB(function(e) add("select again") end)
  listener.onPointerDown = function(e) add("down " .. tostring(e.pointerPress ~= nil)) end
  list.onDragBegin = function(e) add(string.format("drag begins %.0f", e.delta.y)) end
  list.onDragEnd = function(e) add("drag ends " .. tostring(e.dragging)) end
end
function Events.static.ReadKept()
  local ok, err = pcall(function() return kept.position end)
  return tostring(ok) .. " " .. tostring(err)
end
-- As the sample module does with its list window.
function Events.static.FillWindow(window, count)
  local t = window.transform
  local list = t:Find("View").gameObject:GetComponent("Tavorine.ListView")
  local row = t:Find("Row").gameObject
  local missing = tostring(t:Find("Nowhere")) .. " " .. tostring(row:GetComponent("Tavorine.ListView"))
  local made = 0
  list.ItemPrefabDataList = { "Row" }
  local f = FuncTab.Create()
  f.GetItemSize = function(item) return 60 end
  f.ItemEnter = function(item) if not item.isInit then made = made + 1 end end
  list:SetInitData({ Row = row }, f)
  list:FillContent(count)
  list:MovePanelToItemIndex(500)
  return string.format("%s %s %d %d %s %s", window.name, row.name, t.childCount, made, tostring(row.activeSelf),
                       missing)
end
function Events.static.Components()
  local v, c = hotfix.type("plat.Vector3")(1, 2, 3), hotfix.type("plat.Color")(0.5, 0.25, 1)
  local ok = pcall(function() v.x = 4 end)
  return string.format("%g %g %g %g %g %s", v.x, v.y, v.z, c.g, c.a, tostring(ok))
end
function Events.static.Report() return table.concat(seen, "|") end
function Events.static.Bad(trigger) trigger.onPointerClick = 5 end
function Events.static.GreyAndClose(gray, tip)
  gray:Gray()
  gray:Normal()
  tip:PlayEndAni()
  return tip:PlayChangeAni()
end
)lua";

// Each test gets its own host with the module loaded afresh, so `seen` and `kept` carry nothing
// over from another test.
class LuaCallbacks : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    // The host takes the module as bytes along with a signature over those same bytes, so both
    // arguments of Load must come from this one vector.
    const std::vector<std::uint8_t> image(kModule.begin(), kModule.end());
    app = std::make_unique<Tavorine::HotfixApp_Interpreter>(signer.Verifier());
    app->Load(image, signer.Sign(image));
  }
  void TearDown() override {
    // The interpreter goes before the base fixture takes the scene down, the reverse of the order
    // in SetUp.
    app.reset();
    ListTest::TearDown();
  }
  // A copy of the sample content's list window template.
  static plat::GameObject* SampleListWindow() {
    // A file that cannot be opened leaves the stream empty, and the reader is then handed empty
    // text. The prefab is released on return while the instantiated window stays, so callers check
    // the pointer they get for null before using it.
    std::ifstream in(TAV_SAMPLE_LIST_WINDOW);
    std::stringstream json;
    json << in.rdbuf();
    const std::unique_ptr<plat::Prefab> prefab = plat::ReadTemplate(json.str(), "ui/ListWindow");
    return plat::Instantiate(*prefab);
  }
  plat::Value Call(std::string_view method, const plat::ArgList& args = {}) {
    // The class name is fixed here, so tests pass just the function's name. An error raised in Lua
    // comes out of this call as a C++ exception, which the tests with a try block rely on.
    return app->InvokeStatic("Game.Events", method, args);
  }
  hotfix_test::TestKey signer;
  std::unique_ptr<Tavorine::HotfixApp_Interpreter> app;
};

TEST_F(LuaCallbacks, EventDataIsReadDuringTheCallbackOnly) {
  auto* trigger = view->AddComponent<Client::UIEventTrigger>();
  auto* listener = view->AddComponent<Client::UIClickListener>();
  Call("Hook", {plat::Value(plat::MakeWeak(trigger)), plat::Value(plat::MakeWeak(listener)),
                plat::Value(plat::MakeWeak(list))});
  Init(ListView::ListViewLayoutType::TopToBottom);
  list->FillContent(5);

  // Each field set here turns up in the report: id 3, position 120,45 and click count 2 give
  // "click 3 120,45 2 false", and the delta of -7 gives "drag begins -7".
  plat::PointerEventData e;
  e.pointerId = 3;
  e.position = {120, 45};
  e.clickCount = 2;
  e.delta = {0, -7};
  e.dragging = true;
  e.pointerPress = plat::MakeWeak(view);
  trigger->OnPointerClick(e);
  EXPECT_TRUE(e.used);  // the module's Use reached the event system's data
  plat::BaseEventData b;
  trigger->OnSelect(b);
  plat::AxisEventData a;
  // The module prints the direction as a number, so Right appears as the 2 in "move 2 1"; the 1 is
  // moveVector.x.
  a.moveDir = plat::MoveDirection::Right;
  a.moveVector = {1, 0};
  trigger->OnMove(a);
  listener->OnPointerDown(e);
  list->OnBeginDrag(e);
  list->OnEndDrag(e);
  // The first click shows `used` as false because the handler logs before it marks the event.
  // There is a single select entry, "select again": SetOnSelectCB replaced the handler assigned to
  // onSelect instead of adding a second one.
  EXPECT_EQ(Call("Report").As<std::string>(),
            "click 3 120,45 2 false|select again|move 2 1|down true|drag begins -7|drag ends true");
  // The event `e` is still alive in this scope, so the failed read comes from the end of the
  // callback and not from the end of the object. ReadKept wraps the read in pcall and returns
  // "false" followed by the error text.
  const std::string late = Call("ReadKept").As<std::string>();
  EXPECT_NE(late.find("false"), std::string::npos) << late;
  EXPECT_NE(late.find("Platform.PointerEventData was read after the callback"), std::string::npos) << late;
}

TEST_F(LuaCallbacks, TheSampleListWindowFillsAThousandRecordsFoundByName) {
  plat::GameObject* window = SampleListWindow();
  ASSERT_NE(window, nullptr);
  // The fields of the report are the window's name, the row template's name, the window's child
  // count, the rows made, whether the template is active, and two lookups that find nothing. Those
  // last two, an unknown child and a component the row lacks, must reach Lua as nil and not as
  // errors.
  const std::string report =
      Call("FillWindow", {plat::Value(plat::MakeWeak(window)), plat::Value(1000)}).As<std::string>();
  // 600 units of 64-unit rows: ten row objects, made once and reused after the jump.
  EXPECT_EQ(report, "ListWindow(Clone) Row 2 10 false nil nil");
  auto* windowList = window->transform().Find("View")->gameObject()->GetComponent<ListView>();
  ASSERT_EQ(windowList->itemList.size(), 1000u);
  // Neither the test nor FillWindow sets the container, so this checks that the reference stored
  // in the template points into the new copy of the window.
  EXPECT_EQ(windowList->listContainer.get(), window->transform().Find("View/Content"));
  std::size_t shown = 0;
  for (const Item& it : windowList->itemList) shown += it->HasGameObject() ? 1 : 0;
  EXPECT_EQ(shown, 10u);
}

// Once the module ran the interpreter set-up, only registered shapes are taken: the list's item
// callbacks and the trigger's event callbacks are among them.
TEST_F(LuaCallbacks, AfterTheInterpreterSetUpTheListAndTriggerCallbacksAreTaken) {
  // Init has to run before Hook and FillWindow here, since the point is that their assignments
  // still succeed once the set-up has been done.
  HotfixBind::HotfixBind::Init(app->Domain().get());
  const auto& bindings = app->Domain()->Bindings();
  // A shape is looked up by its function signature: float(Item) is what GetItemSize needs, and
  // void(Item) is what ItemEnter needs.
  EXPECT_TRUE(bindings.HasShape(typeid(float(Item))));
  EXPECT_TRUE(bindings.HasShape(typeid(void(Item))));
  auto* trigger = view->AddComponent<Client::UIEventTrigger>();
  auto* listener = view->AddComponent<Client::UIClickListener>();
  EXPECT_NO_THROW(Call("Hook", {plat::Value(plat::MakeWeak(trigger)), plat::Value(plat::MakeWeak(listener)),
                                plat::Value(plat::MakeWeak(list))}));
  plat::GameObject* window = SampleListWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Call("FillWindow", {plat::Value(plat::MakeWeak(window)), plat::Value(1000)}).As<std::string>(),
            "ListWindow(Clone) Row 2 10 false nil nil");
  // A number is still no callback.
  try {
    Call("Bad", {plat::Value(plat::MakeWeak(trigger))});
    // FAIL records the failure and returns from the test, by default without throwing, so the
    // catch below does not hide it.
    FAIL() << "a number was taken as a callback";
  } catch (const std::exception&) {
  }
}

TEST_F(LuaCallbacks, MathValuesReadTheirComponentsButAreNotWritten) {
  // The colour is built from three components and its alpha reads as 1. The write to v.x fails
  // inside pcall, which gives the closing "false", and v.x still reads 1 afterwards.
  EXPECT_EQ(Call("Components").As<std::string>(), "1 2 3 0.25 1 false");
}

TEST_F(LuaCallbacks, ACallbackThatIsNotAFunctionIsAnError) {
  auto* trigger = view->AddComponent<Client::UIEventTrigger>();
  try {
    Call("Bad", {plat::Value(plat::MakeWeak(trigger))});
    FAIL() << "a number was taken as a callback";
  } catch (const std::exception& ex) {
    // The message has to name the member that was assigned, so that a script's author can find the
    // faulty line.
    EXPECT_NE(std::string(ex.what()).find("onPointerClick"), std::string::npos) << ex.what();
  }
  // The refused assignment leaves the callback empty, so nothing half-made can be invoked later.
  EXPECT_FALSE(trigger->onPointerClick);
}

TEST_F(LuaCallbacks, GreyingAndTipsByName) {
  auto* gray = view->AddComponent<Client::GrayChildrens>();  // no asset service: counts as failed
  plat::GameObject* tipObj = plat::GameObject::Create("Tip");
  auto* tip = tipObj->AddComponent<Client::AutoPlayAndDestroyTip>();
  tip->m_changeAni = std::make_shared<plat::AnimationClip>("change", 0.4f);
  Step();
  // The value returned to Lua by PlayChangeAni travels back through the host as a number, and it
  // equals the length of the 0.4 clip set above.
  EXPECT_FLOAT_EQ(Call("GreyAndClose", {plat::Value(plat::MakeWeak(gray)), plat::Value(plat::MakeWeak(tip))})
                      .As<float>(),
                  0.4f);
  // Gray and Normal are called in turn, so the flag must end as normal even though no asset
  // service is there.
  EXPECT_TRUE(gray->IsNormal);
  // PlayEndAni ran before PlayChangeAni, and the later call must not clear the closing state.
  EXPECT_TRUE(tip->isPlayingClose);
}

}  // namespace
}  // namespace liststest
