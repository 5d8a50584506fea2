/*
 * Casts rays at boxes, spheres and planes and checks what is hit, in which order and with what
 * distance, point and normal. A table covers the geometry of each shape under rotation and scale;
 * the other tests mostly line up unit boxes along +z and compare the names of the hits with an
 * expected list. They change layers, enabled states, placement and trigger settings between casts,
 * because a query must read these when it runs. Layer names, the trigger switch and the collider
 * list are shared between tests, and the fixture restores the scene, the application settings and
 * the switch. The last test picks an object through the main camera.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Physics/LayerMask.h"
#include "Platform/Physics/PlaneCollider.h"
#include "Platform/Physics/SphereCollider.h"

namespace {

using namespace plat;
using phystest::Near;
using phystest::PhysicsTest;

// Position and rotation are set in world space and the scale locally; for a new object without a
// parent these agree.
GameObject* Place(const char* name, const Vector3& pos, const Vector3& euler = {},
                  const Vector3& scale = Vector3::one) {
  GameObject* g = GameObject::Create(name);
  g->transform().SetPosition(pos);
  g->transform().SetEulerAngles(euler);
  g->transform().SetLocalScale(scale);
  return g;
}

// A unit box reaches 0.5 from its centre, so one placed at z = 5 is hit by kForward at 4.5.
BoxCollider* Box(const char* name, const Vector3& pos, int layer = 0) {
  GameObject* g = Place(name, pos);
  g->SetLayer(layer);
  return g->AddComponent<BoxCollider>();
}

// Turns hits into names so that order and content can be compared in one step. A hit whose object
// is gone shows as "?" instead of being dereferenced.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> out;
  for (const RaycastHit& h : hits) out.push_back(h.gameObject() ? h.gameObject()->name() : "?");
  return out;
}

// Starts at the origin and looks down +z, so for a box on the axis the distance equals the z of
// its front face.
const Ray kForward{Vector3::zero, Vector3::forward};

class Raycast : public PhysicsTest {};

// ---- each shape, placed by rotation and scale ----

enum class Shape { Box, Sphere, Plane };

// One row of the geometry table. Centre and size are in the object's own space, before its
// rotation and scale. A plane uses neither of them, and for a miss the normal is not looked at.
struct ShapeCase {
  const char* name;
  Shape shape;
  Vector3 pos, euler, scale;
  Vector3 center, size;  // box size, or (radius, -, -) for a sphere
  Ray ray;
  float distance;  // < 0: a miss
  Vector3 normal;
};

// The component of a unit vector at 45 degrees, about 0.7071.
const float kR2 = std::sqrt(0.5f);

// Some distances worked out: the long box turned by 90 degrees has its length 4 along z, 5 - 2 =
// 3. The scaled box has its centre at 5 + 2 * 1 = 7 and a half size of 1, giving 6. The sphere
// takes its largest absolute scale, 0.5 * 3 = 1.5, giving 8.5. Turning the sphere's centre (0, 1,
// 0) by 90 degrees about x moves it to z = 6, giving 5.5. The ground ray drops 2 at 45 degrees,
// giving 2 * sqrt(2). A plane seen from behind reports the normal that faces the ray.
const ShapeCase kShapeCases[] = {
    {"unitBox", Shape::Box, {0, 0, 5}, {}, Vector3::one, {}, Vector3::one, kForward, 4.5f, Vector3::back},
    {"longBoxTurnedAcross", Shape::Box, {0, 0, 5}, {0, 90, 0}, Vector3::one, {}, {4, 1, 1}, kForward, 3.0f,
     Vector3::back},
    {"scaledBoxWithOffsetCentre", Shape::Box, {0, 0, 5}, {}, {2, 2, 2}, {0, 0, 1}, Vector3::one, kForward, 6.0f,
     Vector3::back},
    {"negativeScaleBox", Shape::Box, {0, 0, 5}, {}, {-2, 1, -2}, {}, Vector3::one, kForward, 4.0f, Vector3::back},
    {"turnedBoxFaceNormal", Shape::Box, {}, {0, 45, 0}, Vector3::one, {}, Vector3::one,
     Ray({-10 * kR2, 0, -10 * kR2}, {kR2, 0, kR2}), 9.5f, {-kR2, 0, -kR2}},
    {"boxSideFace", Shape::Box, {0, 0, 5}, {}, Vector3::one, {}, {1, 1, 1}, Ray({-5, 0.2f, 5.1f}, Vector3::right),
     4.5f, Vector3::left},
    {"boxBehind", Shape::Box, {0, 0, -5}, {}, Vector3::one, {}, Vector3::one, kForward, -1, {}},
    {"boxBeside", Shape::Box, {2, 0, 5}, {}, Vector3::one, {}, Vector3::one, kForward, -1, {}},
    {"sphereLargestScaleAxis", Shape::Sphere, {0, 0, 10}, {}, {1, 3, -2}, {}, {0.5f, 0, 0}, kForward, 8.5f,
     Vector3::back},
    {"sphereCentreTurnedWithObject", Shape::Sphere, {0, 0, 5}, {90, 0, 0}, Vector3::one, {0, 1, 0}, {0.5f, 0, 0},
     kForward, 5.5f, Vector3::back},
    {"sphereGrazedOffAxis", Shape::Sphere, {0, 1, 5}, {}, Vector3::one, {}, {1, 0, 0}, kForward, 5.0f, Vector3::down},
    {"sphereMissed", Shape::Sphere, {0, 1.01f, 5}, {}, Vector3::one, {}, {1, 0, 0}, kForward, -1, {}},
    {"groundPlane", Shape::Plane, {0, -2, 0}, {}, Vector3::one, {}, {}, Ray({}, {0, -1, 1}), 2 * std::sqrt(2.0f),
     Vector3::up},
    {"planeSeenFromBehind", Shape::Plane, {0, -2, 0}, {0, 0, 180}, Vector3::one, {}, {}, Ray({}, {0, -1, 1}),
     2 * std::sqrt(2.0f), Vector3::up},
    {"planeStoodUp", Shape::Plane, {3, 0, 10}, {-90, 0, 0}, {5, 5, 5}, {}, {}, kForward, 10.0f, Vector3::back},
    {"planeParallel", Shape::Plane, {0, -2, 0}, {}, Vector3::one, {}, {}, kForward, -1, {}},
    {"planeBehind", Shape::Plane, {0, 0, -3}, {-90, 0, 0}, Vector3::one, {}, {}, kForward, -1, {}},
};

class RaycastShapes : public Raycast, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(RaycastShapes, HitsAtTheRightDistancePointAndNormal) {
  const ShapeCase& k = GetParam();
  GameObject* g = Place(k.name, k.pos, k.euler, k.scale);
  // Kept as the base type, so the checks below are the same for each shape.
  Collider* c = nullptr;
  switch (k.shape) {
    case Shape::Box: {
      auto* b = g->AddComponent<BoxCollider>();
      b->center = k.center;
      b->size = k.size;
      c = b;
      break;
    }
    case Shape::Sphere: {
      auto* s = g->AddComponent<SphereCollider>();
      s->center = k.center;
      // The table stores a sphere's radius in the x of its size.
      s->radius = k.size.x;
      c = s;
      break;
    }
    case Shape::Plane: c = g->AddComponent<PlaneCollider>(); break;
  }
  auto hit = Physics::Raycast(k.ray);
  if (k.distance < 0) {
    EXPECT_FALSE(hit.has_value());
    // The collider itself must miss too, not just the query that goes over the colliders.
    EXPECT_FALSE(c->Raycast(k.ray, Mathf::Infinity).has_value());
    return;
  }
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider(), c);
  EXPECT_EQ(hit->gameObject(), g);
  EXPECT_EQ(hit->transform(), &g->transform());
  EXPECT_NEAR(hit->distance, k.distance, 1e-4f);
  EXPECT_TRUE(Near(hit->point, k.ray.GetPoint(k.distance)));
  EXPECT_TRUE(Near(hit->normal, k.normal));
  // A ray that passes through a closed shape crosses its surface twice but is reported once per
  // collider.
  EXPECT_EQ(Physics::RaycastAll(k.ray).size(), 1u);
  // A limit 0.01 short of the surface must lose the hit.
  EXPECT_FALSE(Physics::Raycast(k.ray, k.distance - 0.01f).has_value());
}

INSTANTIATE_TEST_SUITE_P(Cases, RaycastShapes, ::testing::ValuesIn(kShapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Raycast, RayStartingInsideHitsAtItsOrigin) {
  BoxCollider* box = Box("box", {0, 0, 0});
  // The box reaches from -2 to 2, so the ray's start at 0.5 is inside it.
  box->size = {4, 4, 4};
  const Ray ray({0.5f, 0.5f, 0.5f}, {1, 2, 0});
  auto hit = Physics::Raycast(ray);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->distance, 0.0f);
  EXPECT_TRUE(Near(hit->point, ray.origin));
  // No face has been crossed at distance 0, so the normal is the reversed ray direction.
  EXPECT_TRUE(Near(hit->normal, -ray.direction));

  // Nearer than anything in front of it, and still hit when the box is rotated.
  Box("ahead", {3, 6, 0});
  // The start is 0.87 from the box's centre and the nearest face is 2 away, so it stays inside
  // however the box is turned.
  box->transform()->SetEulerAngles({10, 20, 30});
  EXPECT_EQ(Names(Physics::RaycastAll(ray)), (std::vector<std::string>{"box", "ahead"}));
  Place("ball", {1, 1, 1})->AddComponent<SphereCollider>()->radius = 2.0f;
  auto all = Physics::RaycastAll(ray);
  ASSERT_EQ(all.size(), 3u);
  // The ball has radius 2 and its centre is also 0.87 from the start, so two colliders now share
  // distance 0. Their order is not checked, just that "ahead" comes last.
  EXPECT_EQ(all[1].distance, 0.0f);
  EXPECT_EQ(Names(all)[2], "ahead");
}

// ---- layers ----

TEST_F(Raycast, FiltersByLayerMask) {
  // The name has to exist before GetMask can turn it into a bit.
  ASSERT_TRUE(Layers::SetName(8, "RaycastCollider"));
  Box("default", {0, 0, 2}, 0);
  Box("water", {0, 0, 4}, LayerMask::NameToLayer("Water"));
  Box("ignored", {0, 0, 6}, LayerMask::NameToLayer("Ignore Raycast"));
  Box("picked", {0, 0, 8}, 8);

  // The default mask leaves out the "Ignore Raycast" layer; AllLayers below brings it back.
  EXPECT_EQ(Names(Physics::RaycastAll(kForward)), (std::vector<std::string>{"default", "water", "picked"}));
  EXPECT_EQ(Names(Physics::RaycastAll(kForward, Mathf::Infinity, Physics::AllLayers)),
            (std::vector<std::string>{"default", "water", "ignored", "picked"}));
  EXPECT_EQ(Names(Physics::RaycastAll(kForward, Mathf::Infinity, LayerMask::GetMask("RaycastCollider"))),
            (std::vector<std::string>{"picked"}));
  EXPECT_EQ(Names(Physics::RaycastAll(kForward, Mathf::Infinity, LayerMask::GetMask("Water", "RaycastCollider"))),
            (std::vector<std::string>{"water", "picked"}));
  EXPECT_EQ(Physics::Raycast(kForward, Mathf::Infinity, LayerMask::GetMask("Water"))->gameObject()->name(), "water");
  // An unknown name adds no bit, so the mask is 0 and matches nothing, rather than falling back to
  // the default layers.
  EXPECT_EQ(LayerMask::GetMask("NoSuchLayer"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
  EXPECT_TRUE(Physics::RaycastAll(kForward, Mathf::Infinity, 0).empty());
  EXPECT_TRUE(Physics::RaycastAll(kForward, Mathf::Infinity, LayerMask::GetMask("NoSuchLayer")).empty());

  // The layer is read at cast time, and layer 31 is the sign bit of the mask.
  GameObject::Find("default")->SetLayer(31);
  // 1 << 31 is negative as an int, so the filter must test the bit and not whether the mask is
  // greater than zero.
  EXPECT_EQ(Names(Physics::RaycastAll(kForward, Mathf::Infinity, 1 << 31)), (std::vector<std::string>{"default"}));
}

// ---- ordering and distance ----

TEST_F(Raycast, OrderedByDistanceWithTiesInEnableOrder) {
  // The boxes are created out of distance order, so a list in creation order would fail.
  Box("c", {0, 0, 9});
  Box("a", {0, 0, 3});
  Box("tie1", {0, 0, 6});
  Box("b", {0, 0, 5});
  BoxCollider* tie2 = Box("tie2", {0, 0, 6});
  EXPECT_EQ(Names(Physics::RaycastAll(kForward)), (std::vector<std::string>{"a", "b", "tie1", "tie2", "c"}));
  EXPECT_EQ(Physics::Raycast(kForward)->gameObject()->name(), "a");

  GameObject::Find("tie1")->GetComponent<BoxCollider>()->SetEnabled(false);
  GameObject::Find("tie1")->GetComponent<BoxCollider>()->SetEnabled(true);
  // Re-enabling moved tie1 behind tie2 in the enable order. That shows just between the two at
  // equal distance; the others stay sorted by distance.
  EXPECT_EQ(Names(Physics::RaycastAll(kForward)), (std::vector<std::string>{"a", "b", "tie2", "tie1", "c"}));

  // Placement is read at cast time.
  tie2->transform()->SetPosition({0, 0, 1});
  // Its front face is now at 0.5, ahead of "a" at 2.5.
  EXPECT_EQ(Physics::Raycast(kForward)->gameObject()->name(), "tie2");

  RaycastHit buf[2];
  // Five boxes are on the ray but two slots are given. The nearest two must be kept, in order, not
  // the first two found.
  EXPECT_EQ(Physics::RaycastNonAlloc(kForward, buf), 2);
  EXPECT_EQ(buf[0].gameObject()->name(), "tie2");
  EXPECT_EQ(buf[1].gameObject()->name(), "a");
  RaycastHit big[8];
  ASSERT_EQ(Physics::RaycastNonAlloc(kForward, big), 5);
  // Just the first five entries were written, so the list is built from that part of the buffer.
  EXPECT_EQ(Names({big, big + 5}), (std::vector<std::string>{"tie2", "a", "b", "tie1", "c"}));
  EXPECT_EQ(Physics::RaycastNonAlloc(kForward, {}), 0);
  // The front faces at 0.5 and 2.5 are within 4; the next one, at 4.5, is not.
  EXPECT_EQ(Physics::RaycastNonAlloc(kForward, big, 4.0f), 2);
}

TEST_F(Raycast, MaxDistanceBounds) {
  Box("box", {0, 0, 5.5f});  // front face at 5
  // The limit is inclusive: a face exactly at the maximum distance is hit.
  EXPECT_TRUE(Physics::Raycast(kForward, 5.0f).has_value());
  EXPECT_FALSE(Physics::Raycast(kForward, 4.99f).has_value());
  EXPECT_FALSE(Physics::Raycast(kForward, -1.0f).has_value());
  // A NaN limit counts as a miss. Comparisons with NaN are false, so the form of the distance test
  // decides this.
  EXPECT_FALSE(Physics::Raycast(kForward, std::numeric_limits<float>::quiet_NaN()).has_value());
  EXPECT_TRUE(Physics::Raycast(kForward, Mathf::Infinity).has_value());
  EXPECT_TRUE(Physics::RaycastAll(kForward, 4.0f).empty());
}

// ---- what takes part ----

TEST_F(Raycast, InactiveDisabledAndDestroyedCollidersAreSkipped) {
  GameObject* parent = GameObject::Create("parent");
  BoxCollider* child = Box("child", {0, 0, 2});
  // Makes the child depend on the parent's active state, which is switched off below while the
  // child's own state is left alone.
  child->transform()->SetParent(&parent->transform());
  BoxCollider* off = Box("off", {0, 0, 3});
  BoxCollider* doomed = Box("doomed", {0, 0, 4});
  BoxCollider* gone = Box("gone", {0, 0, 5});
  Box("kept", {0, 0, 6});
  EXPECT_EQ(Physics::RaycastAll(kForward).size(), 5u);

  parent->SetActive(false);
  off->SetEnabled(false);
  Destroy(doomed->gameObject());  // deferred to the end of the frame, skipped at once
  // Removes just the collider component at once; the object itself stays.
  DestroyImmediate(gone);
  EXPECT_EQ(Names(Physics::RaycastAll(kForward)), (std::vector<std::string>{"kept"}));
  PlayerLoop::Step(0.1f);
  // The step finishes the deferred destruction, and the result must be the same before and after
  // it.
  EXPECT_EQ(Names(Physics::RaycastAll(kForward)), (std::vector<std::string>{"kept"}));

  parent->SetActive(true);
  off->SetEnabled(true);
  EXPECT_EQ(Names(Physics::RaycastAll(kForward)), (std::vector<std::string>{"child", "off", "kept"}));

  // A collider in a template outside every scene is never hit; its clone is.
  Prefab prefab("proto");
  prefab.root().AddComponent<SphereCollider>();  // at the origin, where the ray starts
  // The template's sphere surrounds the ray's start and would be the first hit at distance 0 if it
  // took part.
  EXPECT_EQ(Physics::RaycastAll(kForward).size(), 3u);
  GameObject* clone = Instantiate(prefab, nullptr);
  ASSERT_NE(clone, nullptr);
  clone->transform().SetPosition({0, 0, 10});
  // At z = 10 the clone is the farthest hit, so it is last in the list.
  EXPECT_EQ(Names(Physics::RaycastAll(kForward)).back(), "proto(Clone)");

  // A hit kept past its collider lets go of it.
  auto hit = Physics::Raycast(kForward);
  ASSERT_TRUE(hit.has_value());
  Destroy(hit->gameObject());
  // Checked before the step, so the hit must already treat an object marked for destruction as
  // gone, just as the queries do.
  EXPECT_EQ(hit->collider(), nullptr);
  EXPECT_EQ(hit->gameObject(), nullptr);
  EXPECT_EQ(hit->transform(), nullptr);
  PlayerLoop::Step(0.1f);
  EXPECT_EQ(hit->collider(), nullptr);

  PlayerLoop::Reset();  // objects go without callbacks
  EXPECT_TRUE(Physics::RaycastAll(kForward).empty());
}

TEST_F(Raycast, TriggersFollowTheQuery) {
  Box("solid", {0, 0, 4});
  // The trigger stands in front of the solid box, so the nearest hit shows whether it took part.
  Box("trigger", {0, 0, 2})->isTrigger = true;
  const int all = Physics::DefaultRaycastLayers;
  const float inf = Mathf::Infinity;
  EXPECT_EQ(Names(Physics::RaycastAll(kForward)), (std::vector<std::string>{"trigger", "solid"}));
  EXPECT_EQ(Names(Physics::RaycastAll(kForward, inf, all, QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"solid"}));
  // This switch is shared by all queries; the fixture sets it back to true around each test.
  Physics::queriesHitTriggers = false;
  EXPECT_EQ(Physics::Raycast(kForward)->gameObject()->name(), "solid");
  // An explicit Collide in the call overrides the switch, which decides when the call names no
  // interaction.
  EXPECT_EQ(Physics::Raycast(kForward, inf, all, QueryTriggerInteraction::Collide)->gameObject()->name(), "trigger");
}

// The input module's pick: main camera, screen point, unlimited length, one named layer.
TEST_F(Raycast, ScreenPickThroughTheMainCamera) {
  ASSERT_TRUE(Layers::SetName(9, "RaycastCollider"));
  // Ten up and ten back with a 45 degree tilt points the camera at the world origin.
  GameObject* camObj = Place("cam", {0, 10, -10}, {45, 0, 0});
  Camera* cam = camObj->AddComponent<Camera>();
  cam->isMainCamera = true;
  cam->SetPixelRect({0, 0, 1000, 500});

  GameObject* unit = Place("unit", {3, 0, 4});
  GameObject* body = Place("body", {3, 0, 4});
  body->transform().SetParent(&unit->transform());
  body->SetLayer(9);
  body->AddComponent<BoxCollider>()->size = {2, 2, 2};
  Place("ground", {})->AddComponent<PlaneCollider>();

  // The unit's position is projected to the screen and sent back as a ray, so the ray must pass
  // through (3, 0, 4).
  const Vector3 screen = Camera::main()->WorldToScreenPoint(unit->transform().position());
  const int mask = LayerMask::GetMask("RaycastCollider");
  auto hits = Physics::RaycastAll(Camera::main()->ScreenPointToRay(screen), Mathf::Infinity, mask);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject(), body);
  // The collider sits on the child, and the unit is reached through the transform's parent.
  EXPECT_EQ(hits[0].transform()->parent(), &unit->transform());
  EXPECT_EQ(hits[0].collider()->name(), "body");
  // The box spans z from 3 to 5 and y from -1 to 1. The ray from (0, 10, -10) to (3, 0, 4) is at y
  // = 0.71 when z = 3, below the top edge, so it enters through the front face and not the top.
  EXPECT_NEAR(hits[0].point.z, 3.0f, 1e-3f);  // the face towards the camera
  EXPECT_TRUE(Near(hits[0].normal, Vector3::back));

  // Without the mask the ground plane shows up behind the box.
  auto all = Physics::RaycastAll(Camera::main()->ScreenPointToRay(screen));
  EXPECT_EQ(Names(all), (std::vector<std::string>{"body", "ground"}));
  // Behind the box the ray meets y = 0 exactly at the unit's position.
  EXPECT_TRUE(Near(all[1].point, {3, 0, 4}));
}

}  // namespace
