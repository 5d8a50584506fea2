// Level-of-detail levels, the change test, dispatch while the list changes, registration.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Client/World/ClientUtils.h"
#include "Client/World/Common.h"
#include "Client/World/LevelDetailBase.h"
#include "Client/World/LevelDetailManager.h"
#include "FakeServices.h"
#include "WorldTestSupport.h"

namespace {

using Client::LevelDetailBase;
using Client::LevelDetailManager;
using worldtest::WorldTest;

// Records its calls; `onLod` may act during dispatch.
class Probe : public LevelDetailBase {
  PLAT_COMPONENT(Probe, LevelDetailBase, "WorldTest.LodProbe")

 public:
  Probe() = default;
  Probe(const Probe&) = default;
  std::vector<std::string>* log = nullptr;
  std::function<void(Probe&)> onLod;
  // Logs before running onLod, so the order of calls is kept even when the callback changes the
  // handler list.
  void UpdateLod() override {
    if (log) log->push_back(gameObject()->name());
    if (onLod) onLod(*this);
  }
};

class LevelDetail : public WorldTest {
 protected:
  // The probe gets no reports until a Step starts it or AddHandler adds it.
  Probe* Make(const char* name, std::vector<float> lods = {200, 250, 2000}) {
    auto* p = plat::GameObject::Create(name)->AddComponent<Probe>();
    p->m_lod_array = std::move(lods);
    p->log = &calls;
    return p;
  }
  void Report(float dxf) {
    camera->fieldOfView = 10.0f;
    mgr()->UpdateLodDistance(camera, dxf / 10.0f);
  }
  // Looked up on each call, since a manager may be destroyed and replaced within a test.
  static LevelDetailManager* mgr() { return Client::ClientUtils::lodManager(); }
  void SetUp() override {
    WorldTest::SetUp();
    camera = MakeCamera({0, 10, 0});
  }
  plat::Camera* camera = nullptr;
  std::vector<std::string> calls;
};

TEST_F(LevelDetail, LevelTable) {
  const std::vector<float> t{200, 250, 2000};
  // A threshold belongs to the level below it (200 is level 0, 200.5 is level 1), and the level
  // stops at the last index, so 5000 is still 2.
  struct Case {
    float d;
    int level;
  } cases[] = {{0, 0}, {100, 0}, {200, 0}, {200.5f, 1}, {250, 1}, {250.01f, 2}, {1000, 2}, {5000, 2}, {100000, 2}};
  for (const Case& c : cases) EXPECT_EQ(LevelDetailBase::LodLevelOf(t, c.d), c.level) << c.d;
  EXPECT_EQ(LevelDetailBase::LodLevelOf({}, 100), -1);
  EXPECT_FALSE(LevelDetailBase::Crossed({}, 0, 1000));

  Probe* p = Make("p");
  Probe* none = Make("none");
  // No table and an empty table differ: without one both levels are 0, with an empty one the
  // current level is -1. Neither counts as a change.
  none->m_lod_array.reset();
  Probe* empty = Make("empty", {});
  Report(1000);
  EXPECT_EQ(p->GetCurrentLodLevel(), 2);
  EXPECT_EQ(p->GetPreviousLodLevel(), 0);  // nothing committed yet
  EXPECT_EQ(none->GetCurrentLodLevel(), 0);
  EXPECT_EQ(none->GetPreviousLodLevel(), 0);
  EXPECT_FALSE(none->IsLodChanged());
  EXPECT_EQ(empty->GetCurrentLodLevel(), -1);
  EXPECT_FALSE(empty->IsLodChanged());
}

TEST_F(LevelDetail, ChangeTableAndTheLateCommit) {
  const std::vector<float> t{250};
  // Crossing is tested against the thresholds, not the capped levels: 250 is the last entry here,
  // yet 250 to 250.5 counts. 251 to 259 stays above it and does not.
  struct Case {
    float p, c;
    bool changed;
  } cases[] = {{240, 260, true}, {250, 250.5f, true}, {260, 250, true}, {251, 259, false}, {250, 250, false}};
  for (const Case& c : cases) EXPECT_EQ(LevelDetailBase::Crossed(t, c.p, c.c), c.changed) << c.p << "->" << c.c;

  Probe* p = Make("p");
  Step();  // starts (registers) and commits 0
  Report(300);
  EXPECT_TRUE(p->IsLodChanged());
  Report(310);  // the same frame: still against the frame before
  EXPECT_TRUE(p->IsLodChanged());
  Step();  // the late commit
  EXPECT_EQ(mgr()->GetPreviousLodDistance(), 310.0f);
  EXPECT_EQ(Client::Common::GetPreviousLodDistance(), 310.0f);
  Report(310);
  EXPECT_FALSE(p->IsLodChanged());
  LevelDetailManager::CommitLodDistance();  // by hand too
  // Compared with the committed 310, so both 250 and 200 are crossed on the way down.
  Report(100);
  EXPECT_TRUE(p->IsLodChanged());
}

TEST_F(LevelDetail, DispatchSeesAddsInTheSamePassAndARemovalSkipsTheNext) {
  Probe* a = Make("a");
  Probe* b = Make("b");
  Make("c");
  Step();
  calls.clear();
  Probe* late = nullptr;
  // The pass walks the live list, so late, appended while a runs, is still reached in it. The
  // check on late keeps later passes from adding another.
  a->onLod = [&](Probe&) {
    if (!late) {
      late = Make("late");
      mgr()->AddHandler(late);
      mgr()->AddHandler(late);  // no duplicate
    }
  };
  Report(300);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "late"}));
  calls.clear();
  // b leaves during its own call: c moves to index 1, the walk goes on with index 2, and that is
  // late.
  b->onLod = [&](Probe& self) { mgr()->RemoveHandler(&self); };
  Report(400);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "late"}));  // c shifted into b's place
  calls.clear();
  Report(500);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "late"}));
  EXPECT_EQ(mgr()->HandlerCount(), 3u);
}

TEST_F(LevelDetail, RegistersOnceAcrossStartAndSpawnAndStaysDuringShutdown) {
  Probe* p = Make("p");
  Step();
  Step();
  p->gameObject()->SendMessage("OnSpawn");
  EXPECT_TRUE(p->m_has_registered);
  EXPECT_EQ(mgr()->HandlerCount(), 1u);
  // Back to the pool without an asset service (shut-down): stays registered.
  p->gameObject()->SendMessage("OnDespawn");
  EXPECT_TRUE(p->m_has_registered);
  EXPECT_EQ(mgr()->HandlerCount(), 1u);
  // With a service present a despawn is an ordinary return to the pool, and the same message now
  // unregisters.
  Tavorine::CoreUtils::assetService(std::make_shared<worldtest::NullAssets>());
  p->gameObject()->SendMessage("OnDespawn");
  EXPECT_FALSE(p->m_has_registered);
  EXPECT_EQ(mgr()->HandlerCount(), 0u);
  p->gameObject()->SendMessage("OnSpawn");
  EXPECT_EQ(mgr()->HandlerCount(), 1u);
  // Re-enabling takes the current level.
  calls.clear();
  p->gameObject()->SetActive(false);
  p->gameObject()->SetActive(true);
  // Enabling calls UpdateLod without a report, so an object shown again is not left at an old
  // level.
  EXPECT_EQ(calls, std::vector<std::string>{"p"});
  plat::EngineObject::DestroyImmediate(p->gameObject());
  EXPECT_EQ(mgr()->HandlerCount(), 0u);
}

TEST_F(LevelDetail, ASceneChangeNeverReachesADeadManager) {
  Probe* p = Make("p");
  Step();
  LevelDetailManager* first = mgr();
  // The weak handle can be tested after the destruction, when the raw pointer first dangles.
  auto firstHandle = plat::MakeWeak(first);
  // The manager goes first, the component after it.
  plat::EngineObject::DestroyImmediate(first->gameObject());
  EXPECT_FALSE(firstHandle);
  // This lookup returns null instead of making a new manager, as mgr() does further down.
  EXPECT_EQ(Client::ClientUtils::lodManagerIfAlive(), nullptr);
  plat::EngineObject::DestroyImmediate(p->gameObject());  // unregisters from nothing
  // The next use finds a new manager; reports and commits reach only it.
  Probe* q = Make("q");
  Step();
  EXPECT_NE(mgr(), nullptr);
  EXPECT_EQ(mgr()->HandlerCount(), 1u);
  Report(300);
  EXPECT_EQ(q->GetCurrentLodLevel(), 2);
  // A whole reset of the runtime (scene unload) with components and manager alive.
  plat::PlayerLoop::Reset();
  // The static commit must cope with having no manager and must not create one, which the next
  // line checks.
  LevelDetailManager::CommitLodDistance();
  EXPECT_EQ(Client::ClientUtils::lodManagerIfAlive(), nullptr);
}

TEST_F(LevelDetail, BadReportsChangeNothing) {
  Probe* p = Make("p");
  Step();
  Report(300);
  calls.clear();
  // A null camera, NaN and infinity are each turned down before the distance is stored: one error
  // apiece, no dispatch, and 300 stays.
  mgr()->UpdateLodDistance(nullptr, 10);
  mgr()->UpdateLodDistance(camera, NAN);
  mgr()->UpdateLodDistance(camera, INFINITY);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(mgr()->GetLodDistance(), 300.0f);
  EXPECT_EQ(Logged(plat::LogType::Error, "UpdateLodDistance"), 3);
  EXPECT_EQ(p->GetCurrentLodLevel(), 2);
}

}  // namespace
