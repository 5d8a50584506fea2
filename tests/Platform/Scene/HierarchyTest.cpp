// Objects and transforms: names, layers, activation, parenting and world placement.
#include <gmock/gmock.h>

#include "SceneTestSupport.h"

namespace {

using namespace plat;
using scenetest::SceneTest;

// Builds small object trees and checks what each object derives from its ancestors: whether it is
// active, where it stands in the world and how large it is there. Changing a parent, by activation
// or by SetParent, must show in the descendants without touching their own settings. The remaining
// tests cover lookups by name, path, type and layer, which differ in whether they see inactive
// objects, and the refusals that keep the tree free of cycles.
class Hierarchy : public SceneTest {};

// Compares each axis on its own with an absolute tolerance, since rotated values pick up rounding
// errors that exact equality would reject.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(Hierarchy, ObjectsHaveNameLayerAndSceneOfCreation) {
  GameObject* g = GameObject::Create("hero");
  EXPECT_EQ(g->name(), "hero");
  EXPECT_EQ(g->layer(), 0);
  g->SetLayer(31);
  EXPECT_EQ(g->layer(), 31);
  g->SetLayer(32);  // refused
  EXPECT_EQ(g->layer(), 31);
  EXPECT_EQ(Logged(LogType::Error, "0..31"), 1);
  EXPECT_EQ(g->scene(), SceneManager::GetActiveScene());
  EXPECT_EQ(g->ToString(), "hero (Platform.GameObject)");
  EXPECT_EQ(GameObject::Create()->name(), "New Game Object");
}

TEST_F(Hierarchy, ActiveInHierarchyFollowsEveryAncestor) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", &a->transform());
  GameObject* c = GameObject::Create("c", &b->transform());
  a->SetActive(false);
  EXPECT_FALSE(c->activeInHierarchy());
  // activeSelf is the object's own switch and stays on; activeInHierarchy also needs the switches
  // of all ancestors.
  EXPECT_TRUE(c->activeSelf());
  b->SetActive(false);
  a->SetActive(true);
  // a is on again, but b in between is now off, and one inactive ancestor is enough.
  EXPECT_FALSE(c->activeInHierarchy());
  b->SetActive(true);
  EXPECT_TRUE(c->activeInHierarchy());
  // Moving under an inactive parent deactivates; moving out activates again.
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  b->transform().SetParent(&off->transform());
  EXPECT_FALSE(c->activeInHierarchy());
  b->transform().SetParent(nullptr);
  EXPECT_TRUE(c->activeInHierarchy());
}

TEST_F(Hierarchy, ChildrenKeepOrderAndSiblingIndex) {
  GameObject* p = GameObject::Create("p");
  for (const char* n : {"a", "b", "c"}) GameObject::Create(n, &p->transform());
  Transform& t = p->transform();
  auto names = [&] {
    std::string s;
    for (std::size_t i = 0; i < t.childCount(); ++i) s += t.GetChild(i)->gameObject()->name();
    return s;
  };
  EXPECT_EQ(names(), "abc");
  t.GetChild(0)->SetAsLastSibling();
  EXPECT_EQ(names(), "bca");
  t.GetChild(2)->SetSiblingIndex(0);
  EXPECT_EQ(names(), "abc");
  // 99 becomes the last index, 2, so b moves from the middle to the end.
  t.GetChild(1)->SetSiblingIndex(99);  // clamped
  EXPECT_EQ(names(), "acb");
  EXPECT_EQ(t.GetChild(2)->GetSiblingIndex(), 2);
  EXPECT_THROW(t.GetChild(3), std::out_of_range);
}

TEST_F(Hierarchy, FindChildByNameOrPathIncludingInactive) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a", &root->transform());
  GameObject* b = GameObject::Create("b", &a->transform());
  a->SetActive(false);
  EXPECT_EQ(root->transform().Find("a"), &a->transform());
  EXPECT_EQ(root->transform().Find("a/b"), &b->transform());
  // A single name matches direct children and does not search deeper; b is reached through the
  // path "a/b".
  EXPECT_EQ(root->transform().Find("b"), nullptr);
  EXPECT_EQ(root->transform().Find("a/x"), nullptr);
}

TEST_F(Hierarchy, WorldPlacementComposesParents) {
  GameObject* p = GameObject::Create("p");
  p->transform().SetPosition({10, 0, 0});
  p->transform().SetEulerAngles({0, 90, 0});
  p->transform().SetLocalScale({2, 2, 2});
  GameObject* c = GameObject::Create("c", &p->transform());
  c->transform().SetLocalPosition({0, 0, 1});  // +z of a parent turned 90 degrees is +x
  // Scale first, then rotation, then position: (0,0,1) doubles to (0,0,2), turns to (2,0,0) and
  // moves by 10 to (12,0,0).
  ExpectNear(c->transform().position(), {12, 0, 0});
  ExpectNear(c->transform().forward(), {1, 0, 0});
  c->transform().SetPosition({10, 4, 0});
  // The way back: (10,4,0) minus the parent's position is (0,4,0), the turn about y leaves that
  // alone, and halving gives (0,2,0).
  ExpectNear(c->transform().localPosition(), {0, 2, 0});
  c->transform().SetRotation(Quaternion::identity);
  // To face along the world axes under a parent turned by 90, the child must turn by -90, which is
  // reported as 270.
  ExpectNear(c->transform().localEulerAngles(), {0, 270, 0});
  ExpectNear(c->transform().InverseTransformPoint(c->transform().TransformPoint({1, 2, 3})), {1, 2, 3});
  ExpectNear(p->transform().TransformDirection({0, 0, 1}), {1, 0, 0});
  // TransformVector applies the parent's scale and TransformDirection does not, hence length 2
  // here and 1 above.
  ExpectNear(p->transform().TransformVector({0, 0, 1}), {2, 0, 0});
}

TEST_F(Hierarchy, LossyScaleIsTheProductOfScales) {
  GameObject* a = GameObject::Create("a");
  a->transform().SetLocalScale({2, 3, 4});
  GameObject* b = GameObject::Create("b", &a->transform());
  b->transform().SetLocalScale({0.5f, 2, 1});
  // Per axis: 2 x 0.5, 3 x 2 and 4 x 1.
  ExpectNear(b->transform().lossyScale(), {1, 6, 4});
  // Uniform scales survive a rotated parent.
  a->transform().SetLocalScale({3, 3, 3});
  a->transform().SetEulerAngles({30, 40, 50});
  b->transform().SetLocalScale({2, 2, 2});
  ExpectNear(b->transform().lossyScale(), {6, 6, 6});
}

TEST_F(Hierarchy, ReparentingKeepsOrResetsWorldPlacement) {
  GameObject* p = GameObject::Create("p");
  p->transform().SetPosition({5, 0, 0});
  p->transform().SetEulerAngles({0, 90, 0});
  p->transform().SetLocalScale({2, 2, 2});
  struct Case {
    bool stays;
    Vector3 localPos, worldPos, lossy;
  };
  // Keeping the world placement: the offset (1,0,0) from the parent lies along its turned +z, and
  // halved by its scale gives local (0,0,0.5). Keeping the local values: (6,0,0) doubles to 12,
  // turns from +x to -z and moves by 5, giving (5,0,-12), with the parent's scale and rotation
  // taken on.
  for (const Case& k : {Case{true, {0, 0, 0.5f}, {6, 0, 0}, {1, 1, 1}}, Case{false, {6, 0, 0}, {5, 0, -12}, {2, 2, 2}}}) {
    GameObject* c = GameObject::Create("c");
    c->transform().SetPosition({6, 0, 0});
    c->transform().SetParent(&p->transform(), k.stays);
    ExpectNear(c->transform().localPosition(), k.localPos);
    ExpectNear(c->transform().position(), k.worldPos);
    ExpectNear(c->transform().lossyScale(), k.lossy);
    EXPECT_NEAR(Quaternion::Angle(c->transform().rotation(), k.stays ? Quaternion::identity : p->transform().rotation()), 0, 0.01f);
  }
  // Back to the root keeping the world placement.
  Transform* c = p->transform().GetChild(0);
  // Child 0 is the one from the first case, at world (6,0,0). With no second argument SetParent
  // keeps the world placement.
  c->SetParent(nullptr);
  ExpectNear(c->position(), {6, 0, 0});
  EXPECT_EQ(c->parent(), nullptr);
  EXPECT_EQ(c->gameObject()->scene(), p->scene());
}

TEST_F(Hierarchy, ReparentingUnderOwnDescendantIsRefused) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", &a->transform());
  GameObject* c = GameObject::Create("c", &b->transform());
  EXPECT_FALSE(a->transform().SetParent(&c->transform()));
  // An object counts as its own descendant here, so this is refused with the same error.
  EXPECT_FALSE(a->transform().SetParent(&a->transform()));
  EXPECT_EQ(Logged(LogType::Error, "descendant"), 2);
  EXPECT_EQ(c->transform().parent(), &b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_TRUE(c->transform().IsChildOf(&a->transform()));
  EXPECT_FALSE(a->transform().IsChildOf(&c->transform()));
}

TEST_F(Hierarchy, FindByNameAndPathSeesOnlyActiveObjects) {
  GameObject* ui = GameObject::Create("ClientApp");
  GameObject* root = GameObject::Create("UIRoot", &ui->transform());
  GameObject* hidden = GameObject::Create("Hidden", &root->transform());
  GameObject* other = GameObject::Create("UIRoot");
  // The nested UIRoot wins over the one at the top level because the whole tree of ClientApp is
  // visited before the next root.
  EXPECT_EQ(GameObject::Find("UIRoot"), root);  // hierarchy order: the first one in pre-order
  EXPECT_EQ(GameObject::Find("ClientApp/UIRoot"), root);
  // The leading slash ties the first name to a root object, which rules out the nested one.
  EXPECT_EQ(GameObject::Find("/UIRoot"), other);  // rooted path
  EXPECT_EQ(GameObject::Find("/ClientApp/UIRoot/Hidden"), hidden);
  EXPECT_EQ(GameObject::Find("Other/UIRoot"), nullptr);
  hidden->SetActive(false);
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  EXPECT_EQ(GameObject::Find("nope"), nullptr);
}

TEST_F(Hierarchy, ComponentsByTypeInObjectChildrenAndParents) {
  struct A : Behaviour {};
  struct B : A {};
  GameObject* p = GameObject::Create("p");
  GameObject* c = GameObject::Create("c", &p->transform());
  B* b = c->AddComponent<B>();
  A* a = p->AddComponent<A>();
  EXPECT_EQ(c->GetComponent<A>(), b);  // subclasses match
  EXPECT_EQ(c->GetComponent<Transform>(), &c->transform());
  EXPECT_EQ(p->GetComponentInChildren<B>(), b);
  // The search upwards begins with the object itself, so b is found before a.
  EXPECT_EQ(c->GetComponentInParent<A>(), b);
  // The search downwards includes the starting object: a on p and b on c, which matches as a
  // subclass.
  EXPECT_EQ(p->GetComponentsInChildren<A>().size(), 2u);
  c->SetActive(false);
  EXPECT_EQ(p->GetComponentInChildren<B>(), nullptr);
  EXPECT_EQ(p->GetComponentInChildren<B>(true), b);
  EXPECT_EQ(c->GetComponentInParent<A>(), a);  // the inactive object itself is skipped
  EXPECT_EQ(b->gameObject(), c);
  EXPECT_EQ(b->transform(), &c->transform());
  EXPECT_EQ(b->name(), "c");
}

TEST_F(Hierarchy, LayerNames) {
  EXPECT_EQ(Layers::NameToLayer("UI"), 5);
  EXPECT_EQ(Layers::NameToLayer("RaycastCollider"), -1);
  EXPECT_TRUE(Layers::SetName(8, "RaycastCollider"));
  // Layer 0 cannot be renamed, and 32 is past the last layer, 31.
  EXPECT_FALSE(Layers::SetName(0, "Mine"));
  EXPECT_FALSE(Layers::SetName(32, "Mine"));
  EXPECT_EQ(Layers::NameToLayer("RaycastCollider"), 8);
  // A name that belongs to no layer adds no bit, so the mask is 1 + 256 = 257.
  EXPECT_EQ(Layers::GetMask({"Default", "RaycastCollider", "unknown"}), (1 << 0) | (1 << 8));
  EXPECT_EQ(Layers::LayerToName(8), "RaycastCollider");
}

}  // namespace
