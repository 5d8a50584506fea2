// Camera conversions and the per-frame ray casts allocate nothing.
#include <cmath>

#include "PhysicsTestSupport.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Physics/PlaneCollider.h"
#include "Platform/Physics/SphereCollider.h"
#include "Support/AllocationCounter.h"

namespace {

using namespace plat;

class Allocations : public phystest::PhysicsTest {};

TEST_F(Allocations, ConversionsAndRaycastsAllocateNothing) {
  GameObject* rig = GameObject::Create("rig");
  // The turned rig gives the camera a parent, so the conversions also go through a hierarchy.
  rig->transform().SetEulerAngles({0, 30, 0});
  Camera* cam = GameObject::Create("cam", &rig->transform())->AddComponent<Camera>();
  cam->isMainCamera = true;
  cam->transform()->SetLocalPosition({0, 10, -10});
  cam->transform()->SetLocalEulerAngles({45, 0, 0});
  for (int i = 0; i < 20; ++i) {
    GameObject* g = GameObject::Create("box");
    // Fills a grid with x from -2 to 2 and z from 0 to 6 in steps of 2.
    g->transform().SetPosition({static_cast<float>(i % 5) - 2.0f, 0.0f, static_cast<float>(i / 5) * 2.0f});
    if (i % 3 == 0)
      g->AddComponent<SphereCollider>();
    else
      g->AddComponent<BoxCollider>();
  }
  GameObject::Create("ground")->AddComponent<PlaneCollider>();
  // The caller owns the hit storage, and at most four hits fit per cast.
  RaycastHit buf[4];

  // Counting starts after the scene is built, because creating objects and components may
  // allocate.
  testsupport::StartCountingAllocations();
  // The results are summed so that each conversion's value is used and can be checked for being
  // finite.
  float sink = 0.0f;
  int hits = 0;
  for (int frame = 0; frame < 10; ++frame) {
    Camera* main = Camera::main();
    const Vector3 s = main->WorldToScreenPoint({1, 0, 2});
    sink += main->ScreenToWorldPoint(s).x + main->ViewportToWorldPoint({0, 0, 5}).y;
    sink += main->WorldToViewportPoint({0, 0, 3}).z + main->ViewportToScreenPoint({1, 1, 0}).x;
    sink += main->ScreenToViewportPoint(s).y + main->projectionMatrix().m00 + main->worldToCameraMatrix().m11;
    const Ray ray = main->ScreenPointToRay(s);
    if (auto hit = Physics::Raycast(ray)) sink += hit->distance;
    hits += Physics::RaycastNonAlloc(ray, buf);
    hits += Physics::RaycastNonAlloc(main->ViewportPointToRay({0.5f, 0.5f}), buf, 100.0f, Physics::AllLayers);
  }
  // Counting stops before the remaining checks, so their own work is not counted.
  EXPECT_EQ(testsupport::StopCountingAllocations(), 0);
  // Without a hit the casts would have shown nothing about filling the buffer.
  EXPECT_GT(hits, 0);
  EXPECT_TRUE(std::isfinite(sink));
}

}  // namespace
