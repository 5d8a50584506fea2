/*
 * Checks how pools hand out instances, take them back and destroy them. A spawn goes to the pool,
 * which either reuses a parked instance inside the call or loads the template and delivers through
 * the callback a frame later. A despawn deactivates the instance and hangs it under the holder
 * object. The pools belong to a global manager, so state is read back by pool name, and time moves
 * only when a test runs a frame.
 */
#include <gtest/gtest.h>

#include "Platform/Scene/Time.h"
#include "Tavorine/Core/Pool/PoolFixture.h"
#include "Tavorine/Core/Pool/ObjctPoolAutoDespawn.h"

namespace pooltest {
namespace {

using plat::GameObject;
using Tavorine::ObjectPoolItem;
using Tavorine::ObjectPoolMgr;

TEST_F(PoolTest, AFirstSpawnLoadsLaterAParkedInstanceComesBackAtOnce) {
  PoolTemplate("fx/Spark");
  GameObject* got = nullptr;
  // The pool has nothing parked yet, so the request goes to the asset service, whose completion is
  // queued for the main thread. The callback writes to got when the next frame drains that queue.
  Pool("fx/Spark").Spawn("fx/Spark", [&](GameObject* g) { got = g; });
  EXPECT_EQ(got, nullptr) << "a new instance waits for the template load";
  Frame();
  ASSERT_NE(got, nullptr);
  GameObject* first = got;
  EXPECT_EQ(first->name(), "fx/Spark(Clone)");
  EXPECT_EQ(first->GetComponent<ObjectPoolItem>()->poolName(), "fx/Spark");
  EXPECT_EQ(Pool("fx/Spark").spawnNumber(), 1);
  ASSERT_EQ(assets->handles.size(), 1u);
  EXPECT_EQ(assets->handles[0]->refs, 2) << "the load's own owner slot plus the instance";

  EXPECT_TRUE(Pool("fx/Spark").DeSpawn(first, "fx/Spark"));
  EXPECT_FALSE(first->activeSelf());
  // Parked instances hang under the holder, so their lifetime is tied to it.
  EXPECT_EQ(first->transform().parent(), &holder->transform());
  EXPECT_EQ(Pool("fx/Spark").avaliableCount(), 1);
  EXPECT_TRUE(ObjectPoolMgr::GetInstance().IsAnyInPool(first));

  got = nullptr;
  Pool("fx/Spark").Spawn("fx/Spark", [&](GameObject* g) { got = g; });
  EXPECT_EQ(got, first) << "same instance, handed over inside the call";
  EXPECT_TRUE(first->activeInHierarchy());
  EXPECT_EQ(first->transform().parent(), nullptr);
  // Still one load: reusing a parked instance does not go to the asset service.
  EXPECT_EQ(assets->loads, 1);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"fx/Spark(Clone):OnSpawn", "fx/Spark(Clone):OnDespawn",
                                                   "fx/Spark(Clone):OnSpawn"}));
}

TEST_F(PoolTest, IgnoredDespawnsStillStampTheTime) {
  PoolTemplate("a");
  GameObject* g = Spawn("a");
  ASSERT_NE(g, nullptr);
  // After a spawn the time field holds the marker kInUse instead of a clock reading.
  EXPECT_EQ(Pool("a").lastDespawnTime(), Tavorine::ObjectPool::kInUse);
  Frame(5.0f);
  // The result is true although nothing was parked. It tells that the despawn was not refused, not
  // that the instance went into the pool.
  EXPECT_TRUE(Pool("a").DeSpawn(g, "b"));
  EXPECT_EQ(Pool("a").avaliableCount(), 0) << "another pool's name is ignored";
  EXPECT_FLOAT_EQ(Pool("a").lastDespawnTime(), plat::Time::realtimeSinceStartup());

  Pool("a").DeSpawn(g, "a");
  // The extra second separates the two stamps, so the last check proves that the ignored call
  // wrote a new time.
  Frame(1.0f);
  Pool("a").DeSpawn(g, "a");
  EXPECT_EQ(Pool("a").avaliableCount(), 1) << "a second despawn is ignored";
  EXPECT_FLOAT_EQ(Pool("a").lastDespawnTime(), plat::Time::realtimeSinceStartup());
}

TEST_F(PoolTest, AnIdlePoolIsEmptiedAfterThirtySecondsAPoolInUseNever) {
  PoolTemplate("idle");
  PoolTemplate("busy");
  GameObject* idle = Spawn("idle");
  // This instance is not despawned, so its pool keeps the in-use marker and stays out of the idle
  // clean-up however long the test waits.
  GameObject* busy = Spawn("busy");
  ASSERT_TRUE(idle && busy);
  Pool("idle").DeSpawn(idle, "idle");
  // Cleaning destroys the object behind idle, so its end is observed through a weak pointer and
  // the raw one is not used again.
  const plat::Weak<GameObject> parked = plat::MakeWeak(idle);

  Frame(29.0f);
  ObjectPoolMgr::GetInstance().TryCleanPool();
  EXPECT_EQ(Pool("idle").avaliableCount(), 1) << "29 s idle";
  Frame(1.0f);
  Frame(1000.0f);
  ObjectPoolMgr::GetInstance().TryCleanPool();
  EXPECT_EQ(Pool("idle").avaliableCount(), 0) << "30 s idle";
  EXPECT_EQ(Pool("idle").spawnNumber(), 0);
  EXPECT_FALSE(parked) << "parked instances are destroyed";
  EXPECT_TRUE(busy->activeInHierarchy()) << "instances in use stay";
  EXPECT_EQ(ObjectPoolMgr::GetInstance().PoolCount(), 2u) << "cleaned pools stay known";
}

// Without an ObjectPoolItem the pool cannot take the instance back: the despawn leaves it active
// and unparked, and the caller still has it on their hands.
TEST_F(PoolTest, ATemplateWithoutItemIsHandedOutButNeverParked) {
  assets->Template("plain");
  GameObject* g = Spawn("plain");
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(Logged("plain not ObjectPoolItem"));
  Pool("plain").DeSpawn(g, "plain");
  EXPECT_TRUE(g->activeSelf());
  EXPECT_EQ(Pool("plain").avaliableCount(), 0);
}

// The fake service completes with a handle whose template is null. The pool logs an error and
// builds an object itself, so the callback still receives something to work with.
TEST_F(PoolTest, AMissingTemplateGivesAnEmptyObjectNamedAfterIt) {
  GameObject* g = Spawn("missing");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->name(), "missing");
  EXPECT_TRUE(Logged("no find missing"));
}

TEST_F(PoolTest, WithoutHolderADespawnIsRefusedAndTheInstanceStays) {
  PoolTemplate("a");
  GameObject* g = Spawn("a");
  ASSERT_NE(g, nullptr);
  // The refusal has to come before any change to the instance, as the checks below expect it
  // active and without a parent.
  ObjectPoolMgr::GetInstance().handler_ = {};  // a scene without ObjectPoolHandler
  EXPECT_FALSE(Pool("a").DeSpawn(g, "a"));
  EXPECT_TRUE(Logged("no ObjectPoolHandler"));
  EXPECT_TRUE(g->activeSelf());
  EXPECT_EQ(g->transform().parent(), nullptr);
}

TEST_F(PoolTest, DestroyingTheHolderForgetsEveryPool) {
  PoolTemplate("a");
  GameObject* g = Spawn("a");
  Pool("a").DeSpawn(g, "a");
  const plat::Weak<GameObject> parked = plat::MakeWeak(g);
  plat::Destroy(holder);
  // The destruction is carried out when the frame runs. The parked instance is a child of the
  // holder and goes with it.
  Frame();
  EXPECT_EQ(ObjectPoolMgr::GetInstance().PoolCount(), 0u);
  EXPECT_FALSE(parked);
}

TEST_F(PoolTest, DespawningAParentParksItsRegisteredChildrenFirst) {
  PoolTemplate("parent");
  PoolTemplate("child");
  GameObject* parent = Spawn("parent");
  GameObject* child = Spawn("child");
  ASSERT_TRUE(parent && child);
  child->transform().SetParent(&parent->transform());
  // SearchParent must follow SetParent, since it registers the child with the item it finds above
  // it in the hierarchy.
  child->GetComponent<ObjectPoolItem>()->SearchParent();
  parent->transform().SetLocalScale({3, 3, 3});
  // Drops the OnSpawn messages of the two spawns, so that the next comparison holds just the
  // despawns.
  Messages().clear();

  Pool("parent").DeSpawn(parent, "parent");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"child(Clone):OnDespawn", "parent(Clone):OnDespawn"}));
  EXPECT_EQ(Pool("child").avaliableCount(), 1);
  EXPECT_EQ(child->transform().parent(), &holder->transform()) << "into its own pool";
  EXPECT_EQ(parent->transform().localScale(), plat::Vector3::one) << "the scale at creation comes back";
  EXPECT_TRUE(parent->GetComponent<ObjectPoolItem>()->childPoolItem_.empty());

  // Forgotten: the next despawn of the parent does not touch the child again.
  GameObject* again = Spawn("parent");
  // The parked parent is handed out again while the child remains in its own pool. A leftover
  // registration would show up as a second child message below.
  ASSERT_EQ(again, parent);
  Messages().clear();
  Pool("parent").DeSpawn(parent, "parent");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"parent(Clone):OnDespawn"}));
}

TEST_F(PoolTest, AnAutoDespawnInstanceParksItselfAfterTwoScaledSecondsEverySpawn) {
  GameObject& t = assets->Template("auto");
  t.AddComponent<Tavorine::ObjctPoolAutoDespawn>();
  // The delay counts scaled time. At 0.5, three frames of 1 s give 1.5 s and a fourth reaches 2 s.
  // After the second spawn, 3 s and 1.5 s give 2.25 s. The zero-length frames let the due despawn
  // take place.
  plat::Time::SetTimeScale(0.5f);
  GameObject* g = Spawn("auto");
  ASSERT_NE(g, nullptr);
  for (int i = 0; i < 3; ++i) Frame(1.0f);  // 1.5 s of game time
  EXPECT_TRUE(g->activeSelf());
  Frame(1.0f);
  Frame(0.0f);
  EXPECT_FALSE(g->activeSelf()) << "parked after the first creation";
  EXPECT_EQ(Pool("auto").avaliableCount(), 1);

  // The same instance comes back, so the countdown must start at each spawn and not just at
  // creation.
  EXPECT_EQ(Spawn("auto"), g);
  Frame(3.0f);
  EXPECT_TRUE(g->activeSelf());
  Frame(1.5f);
  Frame(0.0f);
  EXPECT_FALSE(g->activeSelf()) << "and after every later spawn";
  // The time scale is global and would slow down the tests that follow.
  plat::Time::SetTimeScale(1.0f);
}

TEST_F(PoolTest, TheItemsLimitFollowsTheGraphicLevel) {
  const auto level = Tavorine::CoreUtils::GetGraphicLevel();
  struct Case {
    int level, limit;
  };
  for (const Case c : {Case{3, 30}, Case{2, 20}, Case{1, 10}, Case{0, 10}}) {
    Tavorine::CoreUtils::SetGraphicLevel(c.level);
    GameObject* g = GameObject::Create("item");
    auto* item = g->AddComponent<ObjectPoolItem>();
    // The built-in limits are 3, 2 and 1 for levels 3, 2 and 1, and level 0 shares the value of
    // level 1.
    EXPECT_EQ(item->maxSpawnNumber(), 1 + (c.level == 3 ? 2 : c.level == 2 ? 1 : 0)) << c.level;
    item->m_max_spawn_number_high = 30;
    item->m_max_spawn_number_mid = 20;
    item->m_max_spawn_number_low = 10;
    // The limit is a computed value: after the three fields change it has to be worked out again
    // for the current level.
    item->UpdateMaxSpawnNumber();
    EXPECT_EQ(item->maxSpawnNumber(), c.limit) << c.level;
  }
  // The level is global, so the value saved at the start is restored.
  Tavorine::CoreUtils::SetGraphicLevel(int(level));
}

}  // namespace
}  // namespace pooltest
