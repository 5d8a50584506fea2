// Destruction: deferred, delayed, immediate; handles; misuse.
#include <gmock/gmock.h>

#include "SceneTestSupport.h"

namespace {

using namespace plat;
using namespace scenetest;

// Checks two separate moments in the end of an object: when it stops being usable and when it is
// torn down. Destroy empties handles and hides the object from searches and passes at once, but
// leaves OnDisable and OnDestroy to the end of the frame; DestroyImmediate runs them inside the
// call and still keeps the memory until the frame ends. Recorder components write their callbacks
// into a Log, and the tests compare that log around a Step.
class Destroying : public SceneTest {};

TEST_F(Destroying, HandlesTestEmptyFromTheMomentOfDestroy) {
  GameObject* g = GameObject::Create("g");
  GameObject* child = GameObject::Create("child", &g->transform());
  Log log;
  Recorder* r = AddRecorder(child, log, "r");
  Weak<GameObject> hg = MakeWeak(g);
  Weak<Recorder> hr = MakeWeak(r);
  Weak<Transform> ht = MakeWeak(&child->transform());
  Weak<Component> hc = hr;  // converts to a base handle
  // Destroying the parent reaches the child, its component and its transform in the same call, so
  // all four handles empty without a Step.
  Destroy(g);
  EXPECT_FALSE(hg);
  EXPECT_FALSE(hr);
  EXPECT_FALSE(ht);
  EXPECT_FALSE(hc);
  EXPECT_TRUE(hr == nullptr);  // a destroyed object compares as null
  // Comparing with null cannot tell a destroyed target from a handle that was never set;
  // Destroyed() can.
  EXPECT_TRUE(hr.Destroyed());
  EXPECT_THROW(hr->Update(), DestroyedObjectError);
  EXPECT_THROW(hg->ToString(), DestroyedObjectError);
}

TEST_F(Destroying, DestroyedObjectsAreNotFoundOrCalledButTornDownAtFrameEnd) {
  Log log;
  GameObject* g = GameObject::Create("g");
  Recorder* r = AddRecorder(g, log, "r");
  Step();
  log.clear();
  Recorder* killer = AddRecorder(GameObject::Create("killer"), log, "k");
  // Without this frame g and the killer would not be certain to have a settled order; r must
  // update first so that its Update is logged before the killer acts.
  Step();  // the killer joins after g
  killer->onEvent = [g](Recorder&, const std::string& ev) {
    if (ev == "Update") Destroy(g);
  };
  log.clear();
  Step();
  // g ran Update before the killer (join order) but no LateUpdate after it.
  EXPECT_THAT(Only(log, "Update"), ElementsAre("r.Update", "k.Update"));
  EXPECT_THAT(Only(log, "LateUpdate"), ElementsAre("k.LateUpdate"));
  EXPECT_THAT(Only(log, "OnDestroy"), ElementsAre("r.OnDestroy"));
  EXPECT_EQ(GameObject::Find("g"), nullptr);
  EXPECT_EQ(FindObjectOfType<Recorder>(), killer);
  (void)r;
}

TEST_F(Destroying, DestroyingTwiceOrNullDoesNothing) {
  Log log;
  GameObject* g = GameObject::Create("g");
  AddRecorder(g, log, "r");
  Weak<GameObject> h = MakeWeak(g);
  Destroy(g);
  Destroy(g);
  // The cast gives the null a type, which a bare nullptr would not have for choosing among the
  // overloads.
  Destroy(static_cast<EngineObject*>(nullptr));
  Destroy(Weak<GameObject>());
  Step();
  DestroyImmediate(h);  // empty handle: nothing
  Destroy(h, 1.0f);
  EXPECT_THAT(Only(log, "OnDestroy"), ElementsAre("r.OnDestroy"));
}

TEST_F(Destroying, ImmediateTearsDownNow) {
  Log log;
  GameObject* g = GameObject::Create("g");
  AddRecorder(GameObject::Create("c", &g->transform()), log, "c");
  AddRecorder(g, log, "p");
  DestroyImmediate(g);
  // Parents come before children here, and both OnDisable calls precede the first OnDestroy. No
  // Start appears because no frame has run.
  EXPECT_THAT(log, ElementsAre("c.Awake", "c.OnEnable", "p.Awake", "p.OnEnable", "p.OnDisable", "c.OnDisable",
                               "p.OnDestroy", "c.OnDestroy"));
  EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0u);
  Step();
}

TEST_F(Destroying, DestroyThenImmediateTearsDownOnce) {
  Log log;
  GameObject* g = GameObject::Create("g");
  AddRecorder(g, log, "r");
  Destroy(g);
  // A weak handle would already be empty here and the call would do nothing, so the test has to
  // pass the raw pointer to reach the second teardown.
  DestroyImmediate(g);  // raw pointer: still valid memory until the frame ends
  EXPECT_THAT(Only(log, "OnDestroy").size(), 1u);
  Step();
  EXPECT_THAT(Only(log, "OnDestroy").size(), 1u);
}

TEST_F(Destroying, ImmediateDestroyOfSelfDuringOwnUpdateIsSafe) {
  Log log;
  Recorder* r = AddRecorder(GameObject::Create("g"), log, "r");
  AddRecorder(GameObject::Create("h"), log, "h");
  r->onEvent = [](Recorder& self, const std::string& ev) {
    if (ev == "Update") {
      DestroyImmediate(self.gameObject());
      self.tag = "still-valid";  // memory lives until the end of the frame
    }
  };
  Step();
  EXPECT_THAT(Only(log, "Update"), ElementsAre("r.Update", "h.Update"));
  EXPECT_THAT(Only(log, "OnDestroy"), ElementsAre("r.OnDestroy"));
  Step();
}

TEST_F(Destroying, DelayedDestroyFollowsGameTime) {
  Log log;
  GameObject* g = GameObject::Create("g");
  AddRecorder(g, log, "r");
  Weak<GameObject> h = MakeWeak(g);
  Destroy(g, 1.0f);
  Time::SetTimeScale(0.5f);
  // 10 x 0.19 x 0.5 = 0.95, just short of the 1.0 delay. The next step brings it to 1.045.
  // Measured in unscaled time the object would have gone at the sixth step.
  Step(10, 0.19f);  // 0.95 s of game time
  EXPECT_TRUE(h);
  Step(1, 0.19f);
  EXPECT_FALSE(h);
  EXPECT_THAT(Only(log, "OnDestroy"), ElementsAre("r.OnDestroy"));
}

TEST_F(Destroying, ComponentAloneIsRemovedAtFrameEnd) {
  Log log;
  GameObject* g = GameObject::Create("g");
  Recorder* a = AddRecorder(g, log, "a");
  AddRecorder(g, log, "b");
  Destroy(a);
  EXPECT_EQ(g->GetComponent<Recorder>()->tag, "b");  // destroyed ones are never returned
  // The transform and b: a is left out of the count as soon as it is destroyed, before its
  // teardown.
  EXPECT_EQ(g->componentCount(), 2u);
  Step();
  EXPECT_THAT(Only(log, "OnDestroy"), ElementsAre("a.OnDestroy"));
  EXPECT_THAT(Only(log, "Update"), ElementsAre("b.Update"));
  // A component reports the name of its object, not one of its own.
  EXPECT_EQ(g->GetComponentAt(1)->name(), "g");
}

TEST_F(Destroying, TheTransformCannotBeDestroyed) {
  GameObject* g = GameObject::Create("g");
  Destroy(&g->transform());
  DestroyImmediate(&g->transform());
  Step();
  EXPECT_FALSE(g->IsDestroyed());
  EXPECT_FALSE(g->transform().IsDestroyed());
  // One error for each of the two refused calls.
  EXPECT_EQ(Logged(LogType::Error, "transform"), 2);
}

TEST_F(Destroying, DestroyedObjectRefusesNewComponentsAndChildren) {
  GameObject* g = GameObject::Create("g");
  Destroy(g);
  EXPECT_EQ(g->AddComponent<Recorder>(), nullptr);
  EXPECT_EQ(GameObject::Create("x", &g->transform()), nullptr);
  GameObject* other = GameObject::Create("o");
  EXPECT_FALSE(other->transform().SetParent(&g->transform()));
  EXPECT_EQ(Instantiate(*g), nullptr);
  // Four refusals, each with an error: adding a component, creating a child, reparenting under it
  // and cloning it.
  EXPECT_GE(Logged(LogType::Error, "destroyed"), 4);
  Step();
}

TEST_F(Destroying, AwakeThatDestroysItsObjectMakesAddComponentReturnNull) {
  struct SelfDestruct : Behaviour {
    void Awake() override { DestroyImmediate(gameObject()); }
  };
  GameObject* g = GameObject::Create("g");
  // Awake runs inside AddComponent, so the component is already destroyed when the call would
  // return it. Callers must be ready for null.
  EXPECT_EQ(g->AddComponent<SelfDestruct>(), nullptr);
  Step();
}

TEST_F(Destroying, TeardownCallbacksThatDestroyOthersAreHonoured) {
  Log log;
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  Recorder* ra = AddRecorder(a, log, "a");
  AddRecorder(b, log, "b");
  ra->onEvent = [b](Recorder&, const std::string& ev) {
    // This runs while the frame-end teardown is under way; b must still be picked up in that same
    // frame, not left for the next.
    if (ev == "OnDestroy") Destroy(b);
  };
  Destroy(a);
  Step();
  EXPECT_THAT(Only(log, "OnDestroy"), ElementsAre("a.OnDestroy", "b.OnDestroy"));
  EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0u);
}

TEST_F(Destroying, EngineObjectOutsideTheSceneJustEndsItsLifetime) {
  struct Asset : EngineObject {
    Asset() : EngineObject("tex") {}
  };
  auto a = std::make_unique<Asset>();
  Weak<Asset> h = MakeWeak(a.get());
  // The asset belongs to no scene, so Destroy ends its lifetime for handles and ToString but
  // leaves the memory with the unique_ptr.
  Destroy(a.get());
  EXPECT_FALSE(h);
  EXPECT_EQ(a->ToString(), "null");
  a.reset();  // its owner may free it at once
  // The asset is freed by now, so this frame must not touch it.
  Step();
}

}  // namespace
