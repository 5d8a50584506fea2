/*
 * Checks how a scene singleton is found, created and replaced, and how a BehaviourBinder hosts
 * entities and passes the frame calls on to them. The singleton tests count Init calls on small
 * managers, since a second Init or a second object would show that the slot was filled twice. The
 * binder tests host entities that write each call into a shared trace, then compare that trace
 * with the exact order expected. Most passes are called directly on the binder; the last test lets
 * the player loop drive them.
 */
#include <gmock/gmock.h>

#include "Tavorine/Core/AppFixture.h"
#include "Platform/Scene/Engine.h"
#include "Tavorine/Core/Scene/BehaviourBinder.h"
#include "Tavorine/Core/Scene/ScenoSingleton.h"

namespace coretest {

class MapMgr : public Tavorine::ScenoSingleton<MapMgr> {
  PLAT_COMPONENT(MapMgr, Tavorine::ScenoSingleton<MapMgr>, "CoreTests.MapMgr")
 public:
  // Counts Init runs; the tests expect exactly 1 for an instance in use and 0 for one found before
  // its own creation ran.
  int inits = 0;
  void Init() override { ++inits; }
};

// A second singleton type, needed to show that different types share one holder object.
class HudMgr : public Tavorine::ScenoSingleton<HudMgr> {
  PLAT_COMPONENT(HudMgr, Tavorine::ScenoSingleton<HudMgr>, "CoreTests.HudMgr")
};

// Asks for MapMgr from its own creation, before the scene's MapMgr was created.
class EarlyAsker : public plat::Behaviour {
  PLAT_COMPONENT(EarlyAsker, plat::Behaviour, "CoreTests.EarlyAsker")
 public:
  MapMgr* got = nullptr;
  // Stays -1 if Awake did not run or got no instance, so it can't be mistaken for the 0 that means
  // "found, but not initialised yet".
  int initsSeen = -1;
  void Awake() override {
    got = MapMgr::Instance();
    initsSeen = got ? got->inits : -1;
  }
};

// Its simple name is what the lookups by type search for. Entities of unrelated classes match it
// when their text form ends in that name.
class Foo : public Tavorine::ScenoLikeEntity {
  PLAT_TYPE(Foo, Tavorine::ScenoLikeEntity, "CoreTests.Foo")
};

namespace {

using ::testing::ElementsAre;

using ScenoSingletonTest = AppTest;

// Looks only at the root objects of the active scene and needs the exact name, so a holder placed
// under another object would not be counted.
std::size_t CountNamed(std::string_view name) {
  std::size_t n = 0;
  plat::Scene* s = plat::SceneManager::GetActiveScene();
  // The comparison adds 1 for a match and 0 otherwise.
  for (plat::GameObject* g : s->GetRootGameObjects()) n += g->name() == name;
  return n;
}

TEST_F(ScenoSingletonTest, InstanceCreatesTheObjectUnderOneSharedHolder) {
  MapMgr* m = MapMgr::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->inits, 1);
  // An object made on demand is named after the registered type name, not after the C++ class.
  EXPECT_EQ(m->gameObject()->name(), "CoreTests.MapMgr");
  ASSERT_NE(m->transform()->parent(), nullptr);
  EXPECT_EQ(m->transform()->parent()->gameObject()->name(), "ScenoSingleton");
  EXPECT_EQ(MapMgr::Instance(), m);
  EXPECT_EQ(m->inits, 1);

  HudMgr* h = HudMgr::Instance();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->transform()->parent(), m->transform()->parent());
  EXPECT_EQ(CountNamed("ScenoSingleton"), 1u);
}

// The object named "second" must survive with its component gone, so anything else placed on that
// object is kept.
TEST_F(ScenoSingletonTest, SecondComponentInASceneLosesItsComponentOnly) {
  MapMgr* first = nullptr;
  MapMgr* second = nullptr;
  plat::SceneManager::Register("Two", [&](plat::Scene& s) {
    first = s.CreateGameObject("first")->AddComponent<MapMgr>();
    second = s.CreateGameObject("second")->AddComponent<MapMgr>();
  });
  plat::SceneManager::LoadScene("Two");
  plat::PlayerLoop::Step(0.02f);
  // The object is looked up by name, and the pointer in second is not used after the frame,
  // because the component it points to has been removed by then.
  plat::GameObject* secondObject = plat::GameObject::Find("second");
  ASSERT_NE(secondObject, nullptr);
  EXPECT_EQ(secondObject->GetComponent<MapMgr>(), nullptr);
  EXPECT_EQ(MapMgr::Instance(), first);
  EXPECT_EQ(first->inits, 1);
  (void)second;
}

TEST_F(ScenoSingletonTest, InstanceBeforeTheScenesOwnComponentWasCreatedReturnsIt) {
  EarlyAsker* asker = nullptr;
  MapMgr* own = nullptr;
  plat::SceneManager::Register("Early", [&](plat::Scene& s) {
    asker = s.CreateGameObject("asker")->AddComponent<EarlyAsker>();
    own = s.CreateGameObject("own")->AddComponent<MapMgr>();
  });
  plat::SceneManager::LoadScene("Early");
  plat::PlayerLoop::Step(0.02f);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(asker->got, own);
  EXPECT_EQ(asker->initsSeen, 0);  // its own creation had not run yet
  EXPECT_EQ(own->inits, 1);        // ran once, when it was created, and it stayed the instance
  EXPECT_EQ(MapMgr::Instance(), own);
  // No holder appears, because Instance found the scene's component and had no object to create.
  EXPECT_EQ(CountNamed("ScenoSingleton"), 0u);
}

TEST_F(ScenoSingletonTest, DestroyOrQuitEmptiesTheSlot) {
  MapMgr* m = MapMgr::Instance();
  plat::Destroy(m);
  MapMgr* again = MapMgr::Instance();  // a destroyed component counts as empty at once
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, m);
  // A frame passes after the destroy, and the slot must still hold the replacement instead of
  // being emptied along with the old component.
  plat::PlayerLoop::Step(0.02f);
  EXPECT_EQ(MapMgr::Instance(), again);

  // Takes the loop through quit and reset; the next request must give an instance again,
  // initialised once.
  plat::PlayerLoop::Quit();
  plat::PlayerLoop::Step(0.02f);
  plat::PlayerLoop::Reset();
  MapMgr* fresh = MapMgr::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->inits, 1);
}

// An entity that writes "<name>.<call>" into a trace.
class TraceEntity : public Tavorine::ScenoLikeEntity {
 public:
  // The trace is held by reference and must outlive the entity. An empty text means that the
  // default text form is used.
  TraceEntity(std::string name, std::vector<std::string>& trace, std::string text = {})
      : name_(std::move(name)), trace_(trace), text_(std::move(text)) {}
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override {
    Log("Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { Log("LateUpdate"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  std::string ToString() const override { return text_.empty() ? ScenoLikeEntity::ToString() : text_; }
  std::function<void()> onUpdate;

 private:
  void Log(const char* what) { trace_.push_back(name_ + "." + what); }
  std::string name_;
  std::vector<std::string>& trace_;
  std::string text_;
};

class BinderTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The binder belongs to its game object, so the raw pointer is good only as long as "host"
    // exists.
    binder = plat::GameObject::Create("host")->AddComponent<Tavorine::BehaviourBinder>();
    ASSERT_NE(binder, nullptr);
  }
  std::shared_ptr<TraceEntity> Add(std::string name, bool update = true) {
    auto e = std::make_shared<TraceEntity>(std::move(name), trace);
    // Set before hosting, so the entity's wish is known from its first pass on. Hosting itself
    // writes OnEnable and Start into the trace, which is why several tests clear it after adding.
    e->needUpdate = update;
    binder->AddHotFixComponent(e);
    return e;
  }
  Tavorine::BehaviourBinder* binder = nullptr;
  std::vector<std::string> trace;
};

// The binder's own callback runs first in each pass, then the entities in the order they were
// added. OnEnable and Start come at once on adding, even for an entity that asks for no updates.
TEST_F(BinderTest, EntitiesGetThePassesOnlyWhileTheyAskForThem) {
  binder->updateCallback = [&] { trace.push_back("callback.Update"); };
  binder->fixedUpdateCallback = [&] { trace.push_back("callback.FixedUpdate"); };
  binder->lateUpdateCallback = [&] { trace.push_back("callback.LateUpdate"); };
  binder->Update();  // the callback runs with nothing hosted
  auto idle = Add("idle", false);
  auto busy = Add("busy");
  binder->Update();
  binder->FixedUpdate();
  binder->LateUpdate();
  // Takes effect on the next pass without adding the entity again; "idle" then runs ahead of
  // "busy" because it was added first.
  idle->needUpdate = true;
  binder->Update();
  EXPECT_THAT(trace, ElementsAre("callback.Update", "idle.OnEnable", "idle.Start", "busy.OnEnable", "busy.Start",
                                 "callback.Update", "busy.Update", "callback.FixedUpdate", "busy.FixedUpdate",
                                 "callback.LateUpdate", "busy.LateUpdate", "callback.Update", "idle.Update",
                                 "busy.Update"));
}

// An entity removed during a pass gets OnDestroy at once, and the one after it is not skipped. An
// entity added during a pass gets OnEnable and Start at once but its first Update only in the next
// pass.
TEST_F(BinderTest, ChangesDuringAPass) {
  auto a = Add("a");
  auto self = Add("self");
  auto c = Add("c");
  std::shared_ptr<TraceEntity> late;
  self->onUpdate = [&] {
    binder->RemoveHotFixComponent(self);
    late = Add("late");
  };
  trace.clear();
  binder->Update();
  EXPECT_THAT(trace, ElementsAre("a.Update", "self.Update", "self.OnDestroy", "late.OnEnable", "late.Start",
                                 "c.Update"));
  trace.clear();
  binder->Update();
  EXPECT_THAT(trace, ElementsAre("a.Update", "c.Update", "late.Update"));
  // Three were added at first, one was removed and one added: a, c and late remain.
  EXPECT_EQ(binder->HostedCount(), 3u);

}

// Removes itself while the binder holds the last reference, then still touches its members.
class SelfRemover : public Tavorine::ScenoLikeEntity {
 public:
  explicit SelfRemover(Tavorine::BehaviourBinder& b) : binder_(b) { needUpdate = true; }
  // Ends in "Foo", so the lookup in Update finds this very entity although its class is not Foo.
  std::string ToString() const override { return "X.Foo"; }
  void Update() override {
    binder_.RemoveHotFixComponent(binder_.GetHotFixComponent<Foo>());
    ++calls;  // ASan reports this if the removal freed the entity
  }
  int calls = 0;

 private:
  Tavorine::BehaviourBinder& binder_;
};

TEST_F(BinderTest, EntityRemovingItselfSurvivesItsOwnCall) {
  // The entity is passed as a temporary, which leaves the binder as its only owner.
  binder->AddHotFixComponent(std::make_shared<SelfRemover>(*binder));
  binder->Update();
  EXPECT_EQ(binder->HostedCount(), 0u);
  binder->Update();
}

TEST_F(BinderTest, RemovingAnEntityThatIsNotHostedCallsNothing) {
  Add("a");
  // Writes into the same trace as the hosted entity, so a stray OnDestroy on either would show.
  // Removing null is ignored as well, while adding null is an error.
  auto stranger = std::make_shared<TraceEntity>("stranger", trace);
  trace.clear();
  binder->RemoveHotFixComponent(stranger);
  binder->RemoveHotFixComponent(nullptr);
  EXPECT_TRUE(trace.empty());
  EXPECT_THROW(binder->AddHotFixComponent(nullptr), plat::ArgumentNullError);
}

// The text after the last dot is compared with the type's simple name: "A.B.Foo" gives "Foo". With
// several matches the one added first wins, and the next takes over when it is removed.
TEST_F(BinderTest, FindsEntitiesByTheSimpleNameOfTheirTextForm) {
  std::vector<std::string> t;
  auto dotted = std::make_shared<TraceEntity>("dotted", t, "A.B.Foo");
  auto second = std::make_shared<TraceEntity>("second", t, "C.Foo");
  auto leading = std::make_shared<TraceEntity>("leading", t, ".Foo");
  auto plain = std::make_shared<TraceEntity>("plain", t, "Foo");
  EXPECT_EQ(binder->GetHotFixComponent<Foo>(), nullptr);
  binder->AddHotFixComponent(leading);
  EXPECT_EQ(binder->GetHotFixComponent<Foo>(), nullptr);  // a leading dot is not cut
  binder->AddHotFixComponent(dotted);
  binder->AddHotFixComponent(second);
  EXPECT_EQ(binder->GetHotFixComponent<Foo>(), dotted);
  binder->RemoveHotFixComponent(dotted);
  EXPECT_EQ(binder->GetHotFixComponent<Foo>(), second);

  Tavorine::BehaviourBinder* other = plat::GameObject::Create("other")->AddComponent<Tavorine::BehaviourBinder>();
  other->AddHotFixComponent(plain);
  EXPECT_EQ(other->GetHotFixComponent<Foo>(), plain);
  other->AddHotFixComponent(std::make_shared<Foo>());  // default text form: "CoreTests.Foo"
  // The plain entity was added first and would hide the Foo object from the lookup, so it has to
  // go.
  other->RemoveHotFixComponent(plain);
  ASSERT_NE(other->GetHotFixComponent<Foo>(), nullptr);
  EXPECT_EQ(other->GetHotFixComponent<Foo>()->ToString(), "CoreTests.Foo");
}

TEST_F(BinderTest, DestructionDropsTheEntitiesWithoutOnDestroy) {
  auto a = Add("a");
  trace.clear();
  plat::DestroyImmediate(binder->gameObject());
  EXPECT_TRUE(trace.empty());
  // Only the test's own pointer is left, which shows that the binder released its reference.
  EXPECT_EQ(a.use_count(), 1);
}

TEST_F(BinderTest, TheFrameLoopDrivesTheBinder) {
  auto a = Add("a");
  trace.clear();
  // A step as long as the fixed interval lets the fixed pass run too. Only the presence of the
  // three calls is checked, not their order.
  plat::PlayerLoop::Step(plat::Time::fixedDeltaTime());
  EXPECT_THAT(trace, ::testing::IsSupersetOf({"a.Update", "a.LateUpdate", "a.FixedUpdate"}));
}

}  // namespace
}  // namespace coretest
