// Picking 3D objects on the layer "RaycastCollider" through the main camera.
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Physics/RaycastHit.h"
#include "InputTestSupport.h"

namespace {

using inputtest::InputTest;
using inputtest::Log;

class Picking : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    plat::GameObject* c = plat::GameObject::Create("MainCamera");
    cam = c->AddComponent<plat::Camera>();
    cam->isMainCamera = true;  // at the origin, looking along +z
  }
  // A unit box named `name` under a parent `parent` (none when empty), where the ray through
  // the screen point (x, y) is `depth` away, raised by `lift`.
  plat::GameObject* Box(const std::string& parent, const std::string& name, float x, float y, float depth,
                        float lift = 0.0f, int layer = kColliderLayer) {
    plat::Transform* p = nullptr;
    if (!parent.empty()) p = &plat::GameObject::Create(parent)->transform();
    plat::GameObject* g = plat::GameObject::Create(name, p);
    g->transform().SetPosition(cam->ScreenPointToRay({x, y, 0}).GetPoint(depth) + plat::Vector3{0, lift, 0});
    g->SetLayer(layer);
    g->AddComponent<plat::BoxCollider>();
    return g;
  }
  std::vector<std::string> Names(const std::vector<plat::RaycastHit>& hits) {
    std::vector<std::string> n;
    for (auto& h : hits) n.push_back(h.gameObject()->name());
    return n;
  }
  plat::Camera* cam = nullptr;
};

TEST_F(Picking, RayCashHit3DPicksTheHighestHitOnTheColliderLayer) {
  Box("", "Near", 400, 300, 10);
  Box("", "Far", 400, 300, 20, 0.3f);
  Box("", "OtherLayer", 400, 300, 15, 0.4f, 0);
  int index = 99;
  auto hits = mgr->RayCashHit3D(400, 300, index);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"Near", "Far"}));  // nearest first
  EXPECT_EQ(index, 1);
  Box("", "Level", 400, 300, 30, 0.3f);  // as high as Far: the first of them stays
  hits = mgr->RayCashHit3D(400, 300, index);
  EXPECT_EQ(index, 1);

  hits = mgr->RayCashHit3D(700, 100, index);
  EXPECT_TRUE(hits.empty());
  EXPECT_EQ(index, -1);

  cam->isMainCamera = false;
  index = 5;
  EXPECT_TRUE(mgr->RayCashHit3D(400, 300, index).empty());
  EXPECT_EQ(index, -1);
  EXPECT_EQ(Logged(plat::LogType::Warning, "no main camera"), 1);
}

TEST_F(Picking, ReleaseOverThePickedObjectHitsIt) {
  Box("Army1", "Unit", 400, 300, 10);
  Touch(400, 300);
  EXPECT_EQ(Take(), (Log{"2d.begin 400,300", "3d.begin 400,300 Army1/Unit", "every.begin 400,300"}));
  Lift();
  EXPECT_EQ(Take(), (Log{"2d.end 400,300", "3d.hit 400,300 Army1/Unit", "3d.end 400,300 Army1/Unit",
                         "every.end 400,300"}));
  EXPECT_FALSE(mgr->touch3DCollider_);
  EXPECT_EQ(mgr->touch3DParent_, "");
}

TEST_F(Picking, ReleaseElsewhereIsReleaseOutside) {
  Box("Army1", "Unit", 400, 300, 10);
  Box("Army2", "Unit2", 600, 300, 10);
  Box("", "Orphan", 200, 300, 10);  // no parent: never picked, never noted
  struct Case {
    float x;
    Log want;
  };
  const Case cases[] = {
      {600, {"3d.outside 600,300 Army1/", "3d.end 600,300 Army2/"}},
      {200, {"3d.outside 200,300 Army1/", "3d.end 200,300 /"}},
      {100, {"3d.outside 100,300 Army1/", "3d.end 100,300 /"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    Touch(400, 300);
    Touch(c.x, 300);
    Take();
    Lift();
    Log l = Take();
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ((Log{l[1], l[2]}), c.want);
  }
  // Pressed on a parentless object: nothing picked, the release raises only the end.
  Touch(200, 300);
  Lift();
  EXPECT_EQ(Take(), (Log{"2d.begin 200,300", "every.begin 200,300", "2d.end 200,300", "3d.end 200,300 /",
                         "every.end 200,300"}));
}

TEST_F(Picking, WithoutAMainCameraThe3DChecksDoNothing) {
  Box("Army1", "Unit", 400, 300, 10);
  Touch(400, 300);
  cam->isMainCamera = false;
  Lift();
  EXPECT_EQ(Take(), (Log{"2d.begin 400,300", "3d.begin 400,300 Army1/Unit", "every.begin 400,300",
                         "2d.end 400,300", "every.end 400,300"}));
  EXPECT_TRUE(mgr->touch3DCollider_);  // still remembered
  EXPECT_EQ(Logged(plat::LogType::Warning, "no main camera"), 0);
  // And on the interface no pick starts.
  cam->isMainCamera = true;
  Rect("Panel", root, 0, 0, 800, 600);
  Touch(400, 300);
  EXPECT_EQ(Take(), (Log{"every.begin 400,300"}));
}

}  // namespace
