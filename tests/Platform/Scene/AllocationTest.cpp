// A steady-state frame allocates nothing. Global operator new is replaced in this test
// executable to count allocations while a window is open; outside the window it only forwards.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "Platform/Base/MainThread.h"
#include "SceneTestSupport.h"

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
using scenetest::SceneTest;

class Allocations : public SceneTest {};

struct Spinner : Behaviour {
  float angle = 0;
  void Update() override { transform()->Rotate({0, angle += Time::deltaTime(), 0}); }
  void LateUpdate() override { angle *= 0.5f; }
  void FixedUpdate() override { angle += 1; }
};

Routine Waiting(float seconds) {
  for (;;) {
    co_await WaitForSeconds{seconds};
    co_await NextFrame{};
  }
}

TEST_F(Allocations, SteadyFramesAllocateNothing) {
  for (int i = 0; i < 200; ++i) {
    GameObject* g = GameObject::Create("g" + std::to_string(i));
    auto* s = g->AddComponent<Spinner>();
    if (i % 10 == 0) s->StartRoutine(Waiting(i % 20 == 0 ? 0.05f : 100.0f));  // some resume, some wait
  }
  Timers::After(1000.0f, [] {});
  Timers::Every(1000.0f, 1000.0f, [] {});
  Destroy(GameObject::Find("g1"), 1000.0f);
  Step(10, 0.02f);  // warm up: starts, first joins, vector capacities
  ASSERT_FALSE(HasFailure());
  allocations = 0;
  counting = true;
  for (int i = 0; i < 50; ++i) PlayerLoop::Step(0.02f);
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(Routines::Count(), 20u);
  EXPECT_EQ(Timers::Count(), 2u);
}

TEST_F(Allocations, TheCounterSeesAllocations) {
  counting = true;
  auto p = std::make_unique<int>(1);
  counting = false;
  EXPECT_GE(allocations.load(), 1);
}

}  // namespace
