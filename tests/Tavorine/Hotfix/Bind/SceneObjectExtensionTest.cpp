// Module components on scene objects: attached, found and detached through the hosting
// components, from a Lua module by name.
#include <gtest/gtest.h>

#include "BindFixture.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Scene/GameObject.h"
#include "Tavorine/Core/Scene/BehaviourBinder.h"
#include "Tavorine/Hotfix/Bind/SceneObjectExtension.h"
#include "Tavorine/Services/UI/ViewBinder.h"

namespace bind_test {
namespace {

using namespace Tavorine;
using Ext = SceneObjectExtension;

// Foo's three hooks write to the log, so the order in which they run shows up as one
// semicolon-joined string. The two Dup classes share a simple name across namespaces. Named and
// Dot override ToString, which separates a lookup by text form from one by class name.
constexpr std::string_view kModule = R"lua(
local Ext = hotfix.type("Tavorine.SceneObjectExtension")
local Foo = class("Game.Foo", "Tavorine.ScenoLikeEntity")
function Foo:OnEnable() note("enable, transform " .. tostring(self.transform ~= nil)) end
function Foo:Start() note("start") end
function Foo:OnDestroy() note("destroy") end
class("A.Dup", "Tavorine.ScenoLikeEntity")
class("B.Dup", "Tavorine.ScenoLikeEntity")
class("Game.Outer+Inner", "Tavorine.ScenoLikeEntity")
class("Game.Other", "Tavorine.ScenoLikeEntity")
class("Game.Lead", "Tavorine.ScenoLikeEntity")
local Named = class("Game.Named", "Tavorine.ScenoLikeEntity")
function Named:ToString() return "X.Other" end
local Dot = class("Game.Dot", "Tavorine.ScenoLikeEntity")
function Dot:ToString() return ".Lead" end

local View = class("Game.View", "Tavorine.GameView")
function View:BindSingleUI(obj) note("bind " .. tostring(obj ~= nil)) end

local S = class("Game.Scene")
-- Both forms: the static and the scene object's method.
function S.static.Attach(obj)
  local e = Foo.new()
  Ext.AddHotFixComponent(obj, e)
  return obj:GetHotFixComponent(Foo) == e
end
function S.static.Detach(obj) obj:RemoveHotFixComponent(obj:GetHotFixComponent(Foo)) end
function S.static.Children(obj) return #Ext.GetHotFixComponentInChildren(obj, Foo) end
function S.static.Show(obj) local v = View.new(); obj:AddHotFixViewComponent(v); obj:AddHotFixViewComponent(v)
  return obj:GetHotFixViewComponent(View) == v end
)lua";

class Extension : public BindTest {
 protected:
  void SetUp() override {
    BindTest::SetUp();
    Load(std::string(kLogClass) + std::string(kModule));
  }
  std::shared_ptr<ScenoLikeEntity> Entity(const char* cls) { return Bridge<ScenoLikeEntity>(cls); }
  // FindClass gives null for an undeclared name and the result is dereferenced at once, so cls
  // must be a class that the loaded module declares.
  const plat::Type& T(const char* cls) { return *domain->FindClass(cls)->type; }
  // Module code receives the scene object as a weak reference, so the value does not keep it
  // alive.
  plat::Value Obj(plat::GameObject* g) { return plat::Value(plat::MakeWeak(g)); }
};

TEST_F(Extension, AddingHostsOnANewBinderAfterSettingTheTransformAndChecksNothingElse) {
  plat::GameObject* g = plat::GameObject::Create("g");
  auto e = Entity("Game.Foo");
  EXPECT_EQ(Ext::AddHotFixComponent(g, e), e);
  ASSERT_NE(g->GetComponent<BehaviourBinder>(), nullptr);
  EXPECT_EQ(Log(), "enable, transform true;start");
  Ext::AddHotFixComponent(g, e);  // twice: hosted twice, both hooks again
  EXPECT_EQ(g->GetComponent<BehaviourBinder>()->HostedCount(), 2u);
  // Compared by address: the entity holds the object's own transform, not an equal copy.
  EXPECT_EQ(e->transform.get(), &g->transform());

  ClearLog();
  plat::GameObject* bare = plat::GameObject::Create("bare");
  Ext::RemoveHotFixComponent(bare, e);                  // no binder: nothing, and none is added
  Ext::RemoveHotFixComponent(g, Entity("Game.Other"));  // not hosted: no hook
  EXPECT_EQ(bare->GetComponent<BehaviourBinder>(), nullptr);
  EXPECT_EQ(Ext::GetHotFixComponent(bare, &T("Game.Foo")), nullptr);
  EXPECT_EQ(Log(), "");
  // The entity was hosted twice and one removal takes out one entry, so destroy runs once and 2 -
  // 1 = 1 stays hosted.
  Ext::RemoveHotFixComponent(g, e);
  EXPECT_EQ(Log(), "destroy");
  EXPECT_EQ(g->GetComponent<BehaviourBinder>()->HostedCount(), 1u);

  // An object with a ViewBinder has its BehaviourBinder already.
  plat::GameObject* w = plat::GameObject::Create("w");
  ViewBinder* vb = w->AddComponent<ViewBinder>();
  Ext::AddHotFixComponent(w, Entity("Game.Other"));
  // The count is read from the ViewBinder itself: 1 means it took the entity, so no second binder
  // was added for it.
  EXPECT_EQ(vb->HostedCount(), 1u);
  EXPECT_THROW(Ext::AddHotFixComponent(w, nullptr), plat::ArgumentNullError);
  EXPECT_THROW(Ext::AddHotFixComponent(nullptr, e), plat::ArgumentNullError);
}

// The wanted type's simple name is matched against the hosted object's text form after its dot.
// Named prints X.Other, so it answers to Game.Other and not to its own class. Outer+Inner is left
// whole and differs from the simple name Inner; .Lead keeps its dot and differs from Lead.
TEST_F(Extension, LookupByTypeComparesTheTextFormsSimpleName) {
  struct Case {
    std::vector<const char*> hosted;
    const char* wanted;
    int found;  // index into hosted, -1 none
  };
  const Case cases[] = {
      {{"Game.Other", "Game.Foo"}, "Game.Foo", 1},    // by simple name, first match in hosting order
      {{"A.Dup", "B.Dup"}, "B.Dup", 0},               // two namespaces: the first hosted
      {{"Game.Outer+Inner"}, "Game.Outer+Inner", -1}, // a nested type is not found
      {{"Game.Named"}, "Game.Other", 0},              // the module's text form decides
      {{"Game.Named"}, "Game.Named", -1},
      {{"Game.Dot"}, "Game.Lead", -1},                // a leading '.' is not cut
      {{}, "Game.Foo", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    plat::GameObject* g = plat::GameObject::Create("g");
    // The binder is added up front so that the row with nothing hosted searches an empty binder,
    // not an object without one, which the test above covers.
    g->AddComponent<BehaviourBinder>();
    std::vector<std::shared_ptr<ScenoLikeEntity>> hosted;
    for (const char* h : c.hosted) hosted.push_back(Ext::AddHotFixComponent(g, Entity(h)));
    auto got = Ext::GetHotFixComponent(g, &T(c.wanted));
    // For the Dup row the wanted type is B.Dup, yet the expected object is hosted[0], the A.Dup
    // entity.
    EXPECT_EQ(got, c.found < 0 ? nullptr : hosted[std::size_t(c.found)]);
  }
}

// The tree is root with the children empty, off and plain; under sits below off, and deep below
// plain.
TEST_F(Extension, ChildrenLookupGivesOneEntryPerActiveBinderAndSkipsInactiveSubtrees) {
  plat::GameObject* root = plat::GameObject::Create("root");
  plat::GameObject* empty = plat::GameObject::Create("empty", &root->transform());
  plat::GameObject* off = plat::GameObject::Create("off", &root->transform());
  plat::GameObject* under = plat::GameObject::Create("under", &off->transform());
  plat::GameObject* plain = plat::GameObject::Create("plain", &root->transform());
  plat::GameObject* deep = plat::GameObject::Create("deep", &plain->transform());
  auto a = Ext::AddHotFixComponent(root, Entity("Game.Foo"));
  empty->AddComponent<BehaviourBinder>();
  Ext::AddHotFixComponent(off, Entity("Game.Foo"));
  Ext::AddHotFixComponent(under, Entity("Game.Foo"));
  auto d = Ext::AddHotFixComponent(deep, Entity("Game.Foo"));
  // Only off is switched, but under drops out with it. That leaves three binders in tree order:
  // root, empty with no match, and deep. The object plain has no binder and adds no entry.
  off->SetActive(false);
  EXPECT_EQ(Ext::GetHotFixComponentInChildren(root, &T("Game.Foo")),
            (std::vector<std::shared_ptr<ScenoLikeEntity>>{a, nullptr, d}));
  // The size counts binders, not matches: deep's binder gives an entry although it hosts no
  // Game.Other.
  EXPECT_TRUE(Ext::GetHotFixComponentInChildren(plain, &T("Game.Other")).size() == 1);
  // A binder without a match gives a null entry, so a caller has to test each element before using
  // it.
  EXPECT_TRUE(Ext::GetHotFixComponentInChildren(empty, &T("Game.Foo"))[0] == nullptr);
  plat::GameObject* none = plat::GameObject::Create("none");
  EXPECT_TRUE(Ext::GetHotFixComponentInChildren(none, &T("Game.Foo")).empty());
}

TEST_F(Extension, TheModuleAttachesFindsAndDetachesByName) {
  plat::GameObject* g = plat::GameObject::Create("g");
  EXPECT_TRUE(Static("Game.Scene", "Attach", {Obj(g)}).As<bool>());
  EXPECT_EQ(Static("Game.Scene", "Children", {Obj(g)}).As<int>(), 1);
  Static("Game.Scene", "Detach", {Obj(g)});
  EXPECT_EQ(Log(), "enable, transform true;start;destroy");
  ClearLog();
  // Each view add binds the view to the object; the views are hosted by a new ViewBinder.
  EXPECT_TRUE(Static("Game.Scene", "Show", {Obj(g)}).As<bool>());
  EXPECT_EQ(Log(), "bind true;bind true");
  // An ASSERT, because the next line dereferences the binder.
  ASSERT_NE(g->GetComponent<ViewBinder>(), nullptr);
  auto view = g->GetComponent<ViewBinder>()->m_hotfixViewComps.at(0);
  ClearLog();
  Ext::RemoveHotFixViewComponent(g, view);
  // BindSingleUI is the one View method that logs, and removal does not call it. One entry is left
  // after the two adds in Show.
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(g->GetComponent<ViewBinder>()->m_hotfixViewComps.size(), 1u);
}

}  // namespace
}  // namespace bind_test
