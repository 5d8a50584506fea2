// Component callbacks: order, activation, passes, errors.
#include <gmock/gmock.h>

#include <stdexcept>

#include "SceneTestSupport.h"

namespace {

using namespace plat;
using namespace scenetest;

// Follows components through their callbacks by having each Recorder log what it receives. Awake
// and OnEnable run inside the call that adds or activates a component; Start waits for the next
// frame in which it is enabled and precedes FixedUpdate, Update, LateUpdate and OnGUI. The tests
// then disturb this order by disabling, throwing, adding and removing in the middle of a pass, and
// finish with messages, application events and lookups by registered name.
class Lifecycle : public SceneTest {};

TEST_F(Lifecycle, OrderOfOneComponentOverItsLife) {
  Log log;
  GameObject* g = GameObject::Create("g");
  Recorder* r = AddRecorder(g, log, "r");
  EXPECT_THAT(log, ElementsAre("r.Awake", "r.OnEnable"));  // inside AddComponent
  log.clear();
  Time::SetFixedDeltaTime(0.1f);
  // The frame is exactly one fixed step long, so one FixedUpdate is due.
  Step(1, 0.1f);
  EXPECT_THAT(log, ElementsAre("r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnGUI"));
  log.clear();
  r->SetEnabled(false);
  r->SetEnabled(true);
  Step(1, 0.05f);  // no fixed step due yet
  // Switching the component off and on calls back at once, ahead of the frame, and does not bring
  // Start again.
  EXPECT_THAT(log, ElementsAre("r.OnDisable", "r.OnEnable", "r.Update", "r.LateUpdate", "r.OnGUI"));
  log.clear();
  Destroy(g);
  EXPECT_THAT(log, IsEmpty());  // teardown waits for the end of the frame
  Step();
  // The object was destroyed before this frame began, so it gets no Update, just its teardown.
  EXPECT_THAT(log, ElementsAre("r.OnDisable", "r.OnDestroy"));
  log.clear();
  Step();
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(Lifecycle, InactiveObjectDefersAwakeUntilActivated) {
  Log log;
  GameObject* p = GameObject::Create("p");
  p->SetActive(false);
  GameObject* c = GameObject::Create("c", &p->transform());
  Recorder* r = AddRecorder(c, log, "r");
  Step();
  EXPECT_THAT(log, IsEmpty());
  EXPECT_FALSE(r->isActiveAndEnabled());
  // Activating the parent wakes the components of its descendants before SetActive returns.
  p->SetActive(true);
  EXPECT_THAT(log, ElementsAre("r.Awake", "r.OnEnable"));
  p->SetActive(false);
  p->SetActive(true);
  EXPECT_THAT(Only(log, "Awake"), ElementsAre("r.Awake"));  // once
  // Once for each of the two activations, while Awake stays at one.
  EXPECT_THAT(Only(log, "OnEnable").size(), 2u);
}

TEST_F(Lifecycle, DisabledComponentIsAwokenButNotEnabled) {
  Log log;
  // A fixed step this long keeps FixedUpdate out of the logs compared below.
  Time::SetFixedDeltaTime(1.0f);
  GameObject* g = GameObject::Create("g");
  g->SetActive(false);
  Recorder* r = AddRecorder(g, log, "r");
  r->SetEnabled(false);
  g->SetActive(true);
  Step();
  // Activation wakes a disabled component, but OnEnable and Start stay pending until it is
  // enabled.
  EXPECT_THAT(log, ElementsAre("r.Awake"));
  r->SetEnabled(true);
  Step();
  EXPECT_THAT(log, ElementsAre("r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate", "r.OnGUI"));
}

TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstUpdateEvenAfterReenabling) {
  Log log;
  Recorder* r = AddRecorder(GameObject::Create("g"), log, "r");
  // Awake and OnEnable have already run here; disabling before the first frame must hold Start
  // back without losing it.
  r->SetEnabled(false);
  Step();
  r->SetEnabled(true);
  Step(2);
  EXPECT_THAT(Only(log, "Start").size(), 1u);
  EXPECT_THAT(Only(log, "Update").size(), 2u);
}

TEST_F(Lifecycle, PassesVisitComponentsInTheOrderTheyJoined) {
  Log log;
  for (const char* t : {"a", "b", "c"}) AddRecorder(GameObject::Create(t), log, t);
  Step();
  EXPECT_THAT(Only(log, "Update"), ElementsAre("a.Update", "b.Update", "c.Update"));
}

TEST_F(Lifecycle, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  Log log;
  Recorder* bad = AddRecorder(GameObject::Create("bad"), log, "bad");
  AddRecorder(GameObject::Create("good"), log, "good");
  bad->onEvent = [](Recorder&, const std::string& ev) {
    if (ev == "Update" || ev == "Start") throw std::runtime_error("boom in " + ev);
  };
  Step(2);
  // Recorder logs a callback before running its handler, so the failing calls appear too. The
  // exception ends just that one call: good still gets its Update in the same frame.
  EXPECT_THAT(Only(log, "Update"), ElementsAre("bad.Update", "good.Update", "bad.Update", "good.Update"));
  EXPECT_THAT(Only(log, "LateUpdate").size(), 4u);  // bad keeps running after its failures
  EXPECT_EQ(Logged(LogType::Exception, "boom in Update [in Update of Tests.Recorder on 'bad']"), 2);
  // A Start that throws counts as done and is not tried again in the second frame.
  EXPECT_EQ(Logged(LogType::Exception, "boom in Start"), 1);
}

TEST_F(Lifecycle, NonStandardExceptionIsLoggedToo) {
  Log log;
  Recorder* r = AddRecorder(GameObject::Create("g"), log, "r");
  r->onEvent = [](Recorder&, const std::string& ev) {
    // An int has no message to report, so the log falls back to a fixed text, still followed by
    // the callback's name.
    if (ev == "LateUpdate") throw 42;
  };
  Step();
  EXPECT_EQ(Logged(LogType::Exception, "unknown exception [in LateUpdate"), 1);
}

TEST_F(Lifecycle, ComponentAddedDuringAPassRunsFromTheNextPass) {
  Log log;
  GameObject* g = GameObject::Create("g");
  Recorder* spawner = AddRecorder(g, log, "s");
  spawner->onEvent = [&](Recorder&, const std::string& ev) {
    // The new object joins while the Update pass is running, and its Awake and OnEnable run inside
    // this handler.
    if (ev == "Update" && Only(log, "n.Awake").empty()) AddRecorder(GameObject::Create("n"), log, "n");
  };
  Step();
  // Awake and OnEnable at once; no Update this frame; Start and Update in the next.
  EXPECT_THAT(Only(log, "Update"), ElementsAre("s.Update"));
  EXPECT_THAT(Only(log, "Start"), ElementsAre("s.Start"));
  log.clear();
  Step();
  EXPECT_THAT(Only(log, "Start"), ElementsAre("n.Start"));
  EXPECT_THAT(Only(log, "Update"), ElementsAre("s.Update", "n.Update"));
}

TEST_F(Lifecycle, ComponentRemovedDuringAPassIsNotCalledAgain) {
  // Five ways to take b out of the frame. The two Destroy cases defer the teardown and the others
  // act at once, but the log after the frame must be the same for all five.
  const std::vector<std::function<void(Recorder*)>> removals = {
      [](Recorder* b) { b->gameObject()->SetActive(false); },
      [](Recorder* b) { b->SetEnabled(false); },
      [](Recorder* b) { Destroy(b); },
      [](Recorder* b) { Destroy(b->gameObject()); },
      [](Recorder* b) { DestroyImmediate(b->gameObject()); },
  };
  for (std::size_t k = 0; k < removals.size(); ++k) {
    Log log;
    Recorder* a = AddRecorder(GameObject::Create("a"), log, "a");
    Recorder* b = AddRecorder(GameObject::Create("b"), log, "b");  // after a in every pass
    auto remove = removals[k];
    a->onEvent = [b, remove](Recorder&, const std::string& ev) {
      if (ev == "Update") remove(b);
    };
    Step();
    EXPECT_THAT(Only(log, "Update"), ElementsAre("a.Update")) << "case " << k;
    EXPECT_THAT(Only(log, "LateUpdate"), ElementsAre("a.LateUpdate")) << "case " << k;
    // Exactly one OnDisable in each case, also where it comes with the teardown at the end of the
    // frame.
    EXPECT_THAT(Only(log, "OnDisable"), ElementsAre("b.OnDisable")) << "case " << k;
    // Clears the objects of this case while its log still exists, as the recorders hold a pointer
    // to that log. The next case then starts with a and b alone.
    PlayerLoop::Reset();
  }
}

TEST_F(Lifecycle, ComponentsOptIntoTheCallbacksTheyImplement) {
  int updates = 0;
  struct OnlyUpdate : Behaviour {
    int* n;
    explicit OnlyUpdate(int* p) : n(p) {}
    void Update() override { ++*n; }
  };
  struct Nothing : Behaviour {};
  // An override the runtime cannot see (private) is still called.
  class Hidden : public Behaviour {
   public:
    explicit Hidden(int* p) : n(p) {}

   private:
    int* n;
    void LateUpdate() override { ++*n; }
  };
  GameObject* g = GameObject::Create("g");
  g->AddComponent<OnlyUpdate>(&updates);
  for (int i = 0; i < 3; ++i) g->AddComponent<Nothing>();
  g->AddComponent<Hidden>(&updates);
  static_assert(detail::HookMaskOf<OnlyUpdate>() == kHookUpdate);
  static_assert(detail::HookMaskOf<Nothing>() == 0);
  // The mask must contain this bit even though the override is private; a mask that missed it
  // would leave the callback uncalled. Other bits may be set as well, hence the test for one bit
  // instead of equality.
  static_assert(detail::HookMaskOf<Hidden>() & kHookLateUpdate);
  Step(3);
  // Three frames with one Update from OnlyUpdate and one LateUpdate from Hidden.
  EXPECT_EQ(updates, 6);
}

TEST_F(Lifecycle, SendMessageReachesEveryComponentWithoutRequiringAReceiver) {
  Log log;
  GameObject* g = GameObject::Create("g");
  AddRecorder(g, log, "a");
  Recorder* b = AddRecorder(g, log, "b");
  b->SetEnabled(false);  // disabled components get messages too
  struct Deaf : Behaviour {};
  GameObject* quiet = GameObject::Create("quiet");
  quiet->AddComponent<Deaf>();
  EXPECT_TRUE(g->SendMessage("OnSpawn"));
  EXPECT_THAT(Only(log, "msg:OnSpawn"), ElementsAre("a.msg:OnSpawn", "b.msg:OnSpawn"));
  // With no receiver the result is false and nothing is logged; passing true as the second
  // argument below asks for the error.
  EXPECT_FALSE(quiet->SendMessage("OnSpawn"));
  EXPECT_EQ(Logged(LogType::Error, "no receiver"), 0);
  EXPECT_FALSE(quiet->SendMessage("OnSpawn", true));
  EXPECT_EQ(Logged(LogType::Error, "SendMessage OnSpawn has no receiver!"), 1);
  // Broadcast goes down the tree.
  GameObject* child = GameObject::Create("child", &quiet->transform());
  AddRecorder(child, log, "c");
  // quiet itself has no receiver, but one further down the tree is enough for true.
  EXPECT_TRUE(quiet->BroadcastMessage("Hello"));
  EXPECT_THAT(Only(log, "msg:Hello"), ElementsAre("c.msg:Hello"));
}

TEST_F(Lifecycle, ApplicationEventsReachActiveComponents) {
  Log log;
  AddRecorder(GameObject::Create("on"), log, "on");
  GameObject* off = GameObject::Create("off");
  AddRecorder(off, log, "off");
  off->SetActive(false);
  log.clear();
  PlayerLoop::SetPaused(true);
  PlayerLoop::SetPaused(true);  // no change, no event
  PlayerLoop::SetFocused(false);
  PlayerLoop::SetPaused(false);
  // Three events for four calls, and none for the inactive object.
  EXPECT_THAT(log, ElementsAre("on.Pause", "on.Blur", "on.Resume"));
  EXPECT_FALSE(PlayerLoop::isPaused());
  // Focus and pause are tracked separately: resuming did not bring the focus back.
  EXPECT_FALSE(PlayerLoop::isFocused());
  log.clear();
  GameObject::Find("on")->NotifyVisibility(true);
  GameObject::Find("on")->NotifyVisibility(false);
  EXPECT_THAT(log, ElementsAre("on.Visible", "on.Invisible"));
}

TEST_F(Lifecycle, ComponentsByRegisteredName) {
  GameObject* g = GameObject::Create("g");
  Component* c = g->AddComponent("Tests.Recorder");
  ASSERT_NE(c, nullptr);
  EXPECT_NE(dynamic_cast<Recorder*>(c), nullptr);
  EXPECT_EQ(g->GetComponent("Tests.Recorder"), c);
  // The name of a base type finds derived components, as the templated lookup does.
  EXPECT_EQ(g->GetComponent("Platform.Behaviour"), c);  // by base type too
  EXPECT_EQ(FindObjectOfType("Tests.Recorder"), c);
  EXPECT_EQ(g->AddComponent("Tests.Missing"), nullptr);
  EXPECT_EQ(Logged(LogType::Error, "'Tests.Missing'"), 1);
  EXPECT_EQ(g->AddComponent("Platform.Transform"), nullptr);  // one transform only
}

TEST_F(Lifecycle, DetachedComponentHasNoObjectAndGetsNoCallbacks) {
  Log log;
  // Built directly, not through AddComponent, so it belongs to no object and no pass knows about
  // it.
  Recorder loose(&log, "loose");
  EXPECT_EQ(loose.gameObject(), nullptr);
  EXPECT_EQ(loose.transform(), nullptr);
  EXPECT_FALSE(loose.IsDestroyed());
  // 0 stands for no routine: nothing was started.
  EXPECT_EQ(loose.StartRoutine(Routine{}), 0u);
  Step();
  EXPECT_THAT(log, IsEmpty());
}

}  // namespace
