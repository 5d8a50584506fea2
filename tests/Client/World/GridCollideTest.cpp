// Overlap culling: 45-degree footprints, priority order, footprint containment, scale rules, alpha.
#include <gtest/gtest.h>

#include "Client/World/GridCollide.h"
#include "Client/World/LevelDetailBase.h"
#include "Platform/Render/SpriteRenderer.h"
#include "Platform/Scene/Transform.h"
#include "WorldTestSupport.h"

namespace {

using Client::GridCollideItem;
using Client::GridCollideMgr;
using Client::RotateSquar;
using plat::Vector2;

TEST(RotateSquar, CornersAndTheCornerTest) {
  const RotateSquar r({0, 0}, {2, 2});
  const float c = RotateSquar::kTurn;
  EXPECT_NEAR(r.m_world_corners[0].x, 0.0f, 1e-6f);  // A - B
  EXPECT_NEAR(r.m_world_corners[0].y, 2 * c, 1e-6f);  // A + B: a diamond on the ground
  EXPECT_NEAR(r.m_world_corners[1].x, 2 * c, 1e-6f);
  // Turned back it is a box: corner 2 holds both minima, 1 the largest u, 0 the largest v.
  EXPECT_NEAR(r.m_local_corners[2].x, -2 * c * c, 1e-6f);
  EXPECT_NEAR(r.m_local_corners[2].y, -2 * c * c, 1e-6f);
  EXPECT_NEAR(r.m_local_corners[1].x, 2 * c * c, 1e-6f);
  EXPECT_NEAR(r.m_local_corners[0].y, 2 * c * c, 1e-6f);
  struct Case {
    Vector2 pos, size;
    bool overlaps;
  } cases[] = {
      {{0.5f, 0.5f}, {2, 2}, true},    // clearly overlapping
      {{5, 5}, {2, 2}, false},         // far
      {{0, 0}, {0.5f, 0.5f}, true},    // inside: its corners are inside
      {{0, 0}, {8, 0.2f}, false},      // a long thin one across the middle: no corner of either inside
  };
  for (const Case& k : cases) EXPECT_EQ(r.Overlaps(RotateSquar(k.pos, k.size)), k.overlaps) << k.pos.x;
  // Touching exactly at a corner counts (the bounds are inclusive): shift by the box width in u.
  const float w = r.m_local_corners[1].x - r.m_local_corners[2].x;  // along u = c (x + y)
  const Vector2 shift(w / (2 * c), w / (2 * c));
  EXPECT_TRUE(r.Overlaps(RotateSquar(shift, {2, 2})));
  EXPECT_FALSE(r.Overlaps(RotateSquar(shift * 1.001f, {2, 2})));
  // A "+" of two thin footprints with no corner inside the other does not overlap.
  EXPECT_FALSE(RotateSquar({0, 0}, {10, 0.2f}).Overlaps(RotateSquar({0, 0}, {0.2f, 10})));
  EXPECT_TRUE(RotateSquar({0, 0}, {4, 4}).Contains(RotateSquar({0.2f, 0}, {1, 1})));
  EXPECT_FALSE(RotateSquar({0, 0}, {4, 4}).Contains(RotateSquar({1.5f, 1.5f}, {1, 1})));
}

class Culling : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    object = plat::GameObject::Create("Castle");
    mgr = object->AddComponent<GridCollideMgr>();
    mgr->SetSize(10, 10);
  }
  GridCollideItem* Item(const char* name, int priority, plat::Vector3 local, Vector2 size = {1, 1}) {
    plat::GameObject* go = plat::GameObject::Create(name, &object->transform());
    go->transform().SetLocalPosition(local);
    plat::GameObject* sprite = plat::GameObject::Create("sprite", &go->transform());
    sprite->AddComponent<plat::SpriteRenderer>();
    auto* item = go->AddComponent<GridCollideItem>();
    item->m_priority = priority;
    item->size = size;
    mgr->Add(item);
    return item;
  }
  plat::GameObject* object = nullptr;
  GridCollideMgr* mgr = nullptr;
};

TEST_F(Culling, HigherPriorityWinsAndEqualOnesKeepTheirOrder) {
  GridCollideItem* low = Item("low", 50, {0, 0, 0});
  GridCollideItem* high = Item("high", 100, {0.3f, 0, 0});
  GridCollideItem* first = Item("a150", 150, {-3, 0, 0});
  GridCollideItem* second = Item("b150", 150, {-3.2f, 0, 0});
  EXPECT_EQ(mgr->tileCollision.front().get(), first);  // sorted by descending priority
  mgr->SetScale(1, false);
  EXPECT_TRUE(high->m_is_active);
  EXPECT_FALSE(low->m_is_active);
  EXPECT_FALSE(low->gameObject()->activeSelf());
  EXPECT_TRUE(first->m_is_active);
  EXPECT_FALSE(second->m_is_active);
  EXPECT_EQ(high->transform()->localScale(), plat::Vector3(1, 1, 1));
}

TEST_F(Culling, OnlyTheAlwaysShownPriorityMayLeaveTheObject) {
  // The object's footprint is turned too: (4.5, 4.5) lies outside it, (-4.5, 0) would not.
  GridCollideItem* p100 = Item("p100", 100, {4.5f, 0, 4.5f});
  GridCollideItem* p99 = Item("p99", 99, {-4.5f, 0, 4.5f});
  GridCollideItem* inside = Item("inside", 10, {0, 0, 1});
  mgr->SetScale(1, false);
  EXPECT_TRUE(p100->m_is_active);
  EXPECT_FALSE(p99->m_is_active);
  EXPECT_TRUE(inside->m_is_active);
}

TEST_F(Culling, GrowingRetestsOnlyShownItemsShrinkingRetestsAll) {
  GridCollideItem* a = Item("a", 60, {-1.2f, 0, 0});
  GridCollideItem* b = Item("b", 50, {1.2f, 0, 0});
  mgr->SetScale(1, false);  // apart at scale 1
  EXPECT_TRUE(a->m_is_active && b->m_is_active);
  mgr->SetScale(3, false);  // they overlap now: b goes
  EXPECT_FALSE(b->m_is_active);
  mgr->SetScale(2.5f, false);  // shrinking: all re-tested, still overlapping
  EXPECT_FALSE(b->m_is_active);
  mgr->SetScale(4, false);  // growing never brings b back
  EXPECT_FALSE(b->m_is_active);
  mgr->SetScale(1, false);
  EXPECT_TRUE(b->m_is_active);
  // The same scale twice runs once; forced always runs.
  b->Deactivate();
  mgr->SetScale(1, false);
  EXPECT_FALSE(b->m_is_active);
  mgr->SetScale(1, true);
  EXPECT_TRUE(b->m_is_active);
  // Add forces the next pass, which counts as growing from -1: hidden items stay hidden.
  b->Deactivate();
  Item("c", 1, {0, 0, 3});
  EXPECT_TRUE(mgr->IsNeedUpdateLod(1));
  EXPECT_FALSE(mgr->IsNeedUpdateLod(-1));
  mgr->m_is_need_update_onece = true;
  mgr->SetScale(1, false);
  EXPECT_FALSE(b->m_is_active);
}

TEST_F(Culling, ShiftAlphaAndLeaving) {
  GridCollideItem* a = Item("a", 100, {2, 0, 2});
  a->m_shift_pos = true;
  a->m_shift_pos_start_scale = 1;
  a->m_shift_pos_end_scale = 3;
  mgr->SetScale(2, false);
  EXPECT_TRUE(worldtest::Near(a->transform()->localPosition(), {1, 0, 1}));
  mgr->SetScale(5, false);
  EXPECT_TRUE(worldtest::Near(a->transform()->localPosition(), {0, 0, 0}));
  mgr->SetScale(0.5f, false);
  EXPECT_TRUE(worldtest::Near(a->transform()->localPosition(), {2, 0, 2}));
  mgr->SetTargetAlpha(0.25f);
  EXPECT_EQ(mgr->targetAlpha(), 0.25f);
  auto* sprite = a->transform()->Find("sprite")->gameObject()->GetComponent<plat::SpriteRenderer>();
  EXPECT_EQ(sprite->color, plat::Color(1, 1, 1, 0.25f));
  a->gameObject()->SendMessage("OnDespawn");
  EXPECT_TRUE(mgr->tileCollision.empty());
  mgr->SetTargetAlpha(0.5f);  // no items: the value stays
  EXPECT_EQ(mgr->targetAlpha(), 0.25f);
  // Destroyed items leave too; an item without its sprite says so.
  GridCollideItem* b = Item("b", 1, {0, 0, 0});
  plat::EngineObject::DestroyImmediate(b->gameObject());
  EXPECT_TRUE(mgr->tileCollision.empty());
  plat::GameObject* bare = plat::GameObject::Create("bare", &object->transform());
  bare->AddComponent<GridCollideItem>()->SetAlpha(0.1f);
  EXPECT_EQ(Logged(plat::LogType::Log, "not find sprite bare"), 1);
}

// Joins its parent's manager on start when asked, and the parent's level of detail runs again.
class LodCounter : public Client::LevelDetailBase {
  PLAT_COMPONENT(LodCounter, Client::LevelDetailBase, "WorldTest.LodCounter")

 public:
  LodCounter() = default;
  LodCounter(const LodCounter&) = default;
  int calls = 0;
  void UpdateLod() override { ++calls; }
};

TEST_F(Culling, AutoRegistrationOnStart) {
  auto* lod = object->AddComponent<LodCounter>();
  plat::GameObject* go = plat::GameObject::Create("icon", &object->transform());
  auto* item = go->AddComponent<GridCollideItem>();
  item->m_auto_registre = true;
  const int before = lod->calls;
  Step();
  EXPECT_EQ(mgr->tileCollision.size(), 1u);
  EXPECT_EQ(item->m_tile_collide_manager.get(), mgr);
  EXPECT_GT(lod->calls, before);
}

}  // namespace
