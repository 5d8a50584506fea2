// Cloning object trees from templates.
#include <gmock/gmock.h>

#include "SceneTestSupport.h"

namespace {

using namespace plat;
using namespace scenetest;

// Clones object trees and checks what the copies share with their template and what they do not.
// Instantiate copies objects and component values, redirects references that point inside the
// template to the matching parts of the clone, and then lets the creation callbacks run on the
// finished tree. The template can be a dormant Prefab, a live object or one component of an
// object. A clone that fails must leave nothing behind in the scene.
class Cloning : public SceneTest {};

// Points at a child of its own object; the clone must point at the clone's child.
class Pointer : public Behaviour {
  PLAT_COMPONENT(Pointer, Behaviour, "Tests.Pointer")

 public:
  Weak<Transform> target;
  Weak<GameObject> outside;
  int value = 0;
  // Records what target looked like when Awake ran, so that a test can tell whether remapping had
  // happened by then.
  std::string seenInAwake;
  void Awake() override {
    Transform* t = target.get();
    seenInAwake = t ? t->gameObject()->name() + (t->IsChildOf(transform()) ? " inside" : " outside") : "none";
  }
  // The clone starts with the template's handles. The map turns a handle to something in the
  // copied tree into its counterpart and returns the others unchanged, so each handle member has
  // to pass through it.
  void RemapReferences(const CloneMap& map) override {
    target = map.Map(target);
    outside = map.Map(outside);
  }
};

TEST_F(Cloning, CopiesTheTreeWithCloneSuffixOnTheRootOnly) {
  Prefab prefab("Unit");
  GameObject& root = prefab.root();
  root.SetLayer(8);
  root.transform().SetLocalScale({2, 2, 2});
  GameObject* light = GameObject::Create("light", &root.transform());
  // The inactive state must be copied too, and the reference to this child must still be remapped.
  light->SetActive(false);
  GameObject::Create("shadow", &root.transform())->transform().SetLocalPosition({0, 1, 0});
  Pointer* p = root.AddComponent<Pointer>();
  p->value = 7;
  p->target = MakeWeak(&light->transform());
  GameObject* outsider = GameObject::Create("outsider");
  p->outside = MakeWeak(outsider);

  GameObject* c = Instantiate(prefab);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name(), "Unit(Clone)");
  EXPECT_EQ(c->layer(), 8);
  EXPECT_EQ(c->transform().localScale(), Vector3(2, 2, 2));
  ASSERT_EQ(c->transform().childCount(), 2u);
  EXPECT_EQ(c->transform().GetChild(0)->gameObject()->name(), "light");
  EXPECT_FALSE(c->transform().GetChild(0)->gameObject()->activeSelf());
  EXPECT_EQ(c->transform().Find("shadow")->localPosition(), Vector3(0, 1, 0));
  Pointer* cp = c->GetComponent<Pointer>();
  ASSERT_NE(cp, nullptr);
  EXPECT_NE(cp, p);
  EXPECT_EQ(cp->value, 7);
  EXPECT_EQ(cp->target.get(), c->transform().GetChild(0));  // remapped into the clone
  EXPECT_EQ(cp->outside.get(), outsider);                    // left alone
  // Had Awake run before remapping, target would still be the template's light, which is not under
  // the clone, and this would read "light outside".
  EXPECT_EQ(cp->seenInAwake, "light inside");                // remapped before Awake
  EXPECT_EQ(p->seenInAwake, "");                             // the prefab itself never wakes
  EXPECT_EQ(c->scene(), SceneManager::GetActiveScene());
}

TEST_F(Cloning, CreationCallbacksRunAfterTheWholeCloneExists) {
  Log log;
  Prefab prefab("P");
  GameObject* child = GameObject::Create("child", &prefab.root().transform());
  prefab.root().AddComponent<Recorder>(&log, "root");
  child->AddComponent<Recorder>(&log, "child");
  for (Recorder* r : {prefab.root().GetComponent<Recorder>(), child->GetComponent<Recorder>()})
    r->onEvent = [&log](Recorder& self, const std::string& ev) {
      if (ev == "Awake") log.push_back(self.transform()->root()->Find("child") ? "tree complete" : "partial");
    };
  EXPECT_THAT(log, IsEmpty());  // prefabs are dormant
  // Passing true asks for inactive objects as well, and even so a prefab's components are not
  // found.
  EXPECT_EQ(FindObjectOfType<Recorder>(true), nullptr);
  EXPECT_EQ(GameObject::Find("child"), nullptr);
  Instantiate(prefab);
  // The handlers were set on the prefab's recorders and are copied with them. The root's Awake
  // already finds the child, so the tree was built before the first callback ran; then each object
  // gets Awake and OnEnable before the next one.
  EXPECT_THAT(log, ElementsAre("root.Awake", "tree complete", "root.OnEnable", "child.Awake", "tree complete",
                               "child.OnEnable"));
}

TEST_F(Cloning, ParentAndWorldPlacement) {
  GameObject* holder = GameObject::Create("holder");
  holder->transform().SetPosition({10, 0, 0});
  GameObject* tmpl = GameObject::Create("tmpl");
  tmpl->transform().SetPosition({1, 2, 3});
  GameObject* local = Instantiate(*tmpl, &holder->transform());
  EXPECT_EQ(local->transform().parent(), &holder->transform());
  // The template's local (1,2,3) is reused under a holder at x = 10, which puts the clone at x =
  // 11.
  EXPECT_EQ(local->transform().position(), Vector3(11, 2, 3));  // local values kept
  GameObject* world = Instantiate(*tmpl, &holder->transform(), true);
  EXPECT_EQ(world->transform().position(), Vector3(1, 2, 3));  // world values kept
  GameObject* placed = Instantiate(*tmpl, Vector3(5, 5, 5), Quaternion::Euler(0, 90, 0), &holder->transform());
  // The position given is a world position, so the holder's offset of 10 is not added.
  EXPECT_EQ(placed->transform().position(), Vector3(5, 5, 5));
  EXPECT_NEAR(placed->transform().eulerAngles().y, 90.0f, 1e-3f);
  // Without a parent the clone is a root of the active scene.
  EXPECT_EQ(Instantiate(*tmpl)->transform().parent(), nullptr);
}

TEST_F(Cloning, InstantiatingAComponentReturnsTheClonesComponent) {
  GameObject* g = GameObject::Create("g");
  g->AddComponent<Recorder>();
  Pointer* p = g->AddComponent<Pointer>();
  p->value = 3;
  // The whole object is cloned, not just this component, as the name of the clone's object shows
  // below.
  Pointer* cp = Instantiate(*p);
  ASSERT_NE(cp, nullptr);
  EXPECT_NE(cp, p);
  EXPECT_EQ(cp->value, 3);
  EXPECT_EQ(cp->gameObject()->name(), "g(Clone)");
}

TEST_F(Cloning, ComponentThatCannotBeClonedFailsWithoutSideEffects) {
  struct Plain : Behaviour {};             // no PLAT_COMPONENT: no clone
  struct Derived : Pointer {};             // inherits Pointer's clone, which would slice it
  for (int variant = 0; variant < 2; ++variant) {
    Prefab prefab("bad");
    GameObject::Create("child", &prefab.root().transform());
    if (variant == 0)
      prefab.root().AddComponent<Plain>();
    else
      prefab.root().AddComponent<Derived>();
    // Taken before the attempt: a clone abandoned halfway would show up as one root more.
    const std::size_t roots = SceneManager::GetActiveScene()->rootCount();
    EXPECT_THROW(Instantiate(prefab), std::logic_error);
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), roots);
  }
}

TEST_F(Cloning, DestroyedPartsAreNotCloned) {
  GameObject* g = GameObject::Create("g");
  GameObject* gone = GameObject::Create("gone", &g->transform());
  Recorder* r = g->AddComponent<Recorder>();
  Destroy(gone);
  Destroy(r);
  // The child and the recorder still await teardown at the end of the frame, yet cloning already
  // passes over them.
  GameObject* c = Instantiate(*g);
  EXPECT_EQ(c->transform().childCount(), 0u);
  EXPECT_EQ(c->GetComponent<Recorder>(), nullptr);
}

TEST_F(Cloning, PrefabObjectsAreDestroyedAtOnceAndCannotBeReparentedOut) {
  Prefab prefab("P");
  GameObject* child = GameObject::Create("child", &prefab.root().transform());
  Weak<GameObject> h = MakeWeak(child);
  EXPECT_FALSE(child->transform().SetParent(nullptr));  // it has no scene to go to
  // The way in is closed as well: a prefab's root cannot be hung under an object of the scene.
  EXPECT_FALSE(prefab.root().transform().SetParent(&GameObject::Create("x")->transform()));
  Destroy(child);
  EXPECT_FALSE(h);
  // The child has left its parent before any frame has run, unlike a scene object, which waits for
  // the frame's end.
  EXPECT_EQ(prefab.root().transform().childCount(), 0u);
  Step();
}

}  // namespace
