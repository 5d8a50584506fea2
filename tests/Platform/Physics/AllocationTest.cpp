// Camera conversions and the per-frame ray casts allocate nothing. Global operator new is replaced
// in this test executable to count allocations while a window is open; outside it only forwards.
#include <atomic>
#include <cstdlib>
#include <new>

#include "PhysicsTestSupport.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Physics/PlaneCollider.h"
#include "Platform/Physics/SphereCollider.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* Allocate(std::size_t n, std::size_t align = 0) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (n == 0) n = 1;
  void* p = align ? std::aligned_alloc(align, (n + align - 1) / align * align) : std::malloc(n);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return Allocate(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return Allocate(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace plat;

class Allocations : public phystest::PhysicsTest {};

TEST_F(Allocations, ConversionsAndRaycastsAllocateNothing) {
  GameObject* rig = GameObject::Create("rig");
  rig->transform().SetEulerAngles({0, 30, 0});
  Camera* cam = GameObject::Create("cam", &rig->transform())->AddComponent<Camera>();
  cam->isMainCamera = true;
  cam->transform()->SetLocalPosition({0, 10, -10});
  cam->transform()->SetLocalEulerAngles({45, 0, 0});
  for (int i = 0; i < 20; ++i) {
    GameObject* g = GameObject::Create("box");
    g->transform().SetPosition({static_cast<float>(i % 5) - 2.0f, 0.0f, static_cast<float>(i / 5) * 2.0f});
    if (i % 3 == 0)
      g->AddComponent<SphereCollider>();
    else
      g->AddComponent<BoxCollider>();
  }
  GameObject::Create("ground")->AddComponent<PlaneCollider>();
  RaycastHit buf[4];

  allocations = 0;
  counting = true;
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
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_GT(hits, 0);
  EXPECT_TRUE(std::isfinite(sink));
}

}  // namespace
