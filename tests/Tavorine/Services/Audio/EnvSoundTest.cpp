// Ambient emitters: the camera movement threshold, the zoom limit, the play count over several
// selections, taking over a farther emitter's sound, and registration of pooled emitters.
#include "AudioFixture.h"
#include "Platform/Physics/Camera.h"
#include "Tavorine/Core/Pool/ObjectPoolItem.h"

namespace audiotest {
namespace {

using Tavorine::EnvSoundHandler;

class EnvSoundTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    DefaultTables();
    Group("Env", 1, -1, 0);
    Sound("wind", 4, 0, -1, 0);
    Sound("bird", 4, 0, -1, 0);
    assets->Clip("wind", 3.0f);
    assets->Clip("bird", 3.0f);
    Boot();
    cam = plat::GameObject::Create("MainCamera")->AddComponent<plat::Camera>();
    cam->isMainCamera = true;
    mgr = svc->envSoundMgr();
    ASSERT_NE(mgr, nullptr);
  }
  EnvSoundHandler* Emitter(const std::string& sound, plat::Vector3 at) {
    plat::GameObject* g = plat::GameObject::Create("emitter-" + sound);
    g->transform().SetPosition(at);
    auto* e = g->AddComponent<EnvSoundHandler>();
    EnvSoundHandler::SetName(e, sound);
    return e;
  }
  void CameraAt(plat::Vector3 p) { cam->transform()->SetPosition(p); }
  const Tavorine::AudioHandlerPtr& HandlerOf(EnvSoundHandler* e) { return mgr->Find(e)->AudioHandler; }
  long Loads(const std::string& clip) { return std::count(assets->loads.begin(), assets->loads.end(), clip); }

  plat::Camera* cam = nullptr;
  Tavorine::EnvSoundMgr* mgr = nullptr;
};

TEST_F(EnvSoundTest, ASelectionNeedsTheCameraToMoveTheThreshold) {
  auto* e = Emitter("wind", {0, 0, 10});
  Frame();  // Start registers it; the camera at the origin has not moved from the reset point
  ASSERT_TRUE(mgr->IsRegistered(e));
  EXPECT_EQ(Loads("wind"), 0);
  CameraAt({0, 0, 4.9f});
  Frame();
  EXPECT_EQ(Loads("wind"), 0);
  CameraAt({0, 0, 5.0f});
  Frame();
  EXPECT_EQ(Loads("wind"), 1);
  Frame();
  EXPECT_TRUE(HandlerOf(e));
  EXPECT_EQ(mgr->curPlayCount_, 1);
  // The sound plays at the emitter.
  EXPECT_EQ(HandlerOf(e)->gameObject->transform().position(), (plat::Vector3{0, 0, 10}));
}

TEST_F(EnvSoundTest, TheZoomLimitSilencesEveryEmitterBeyondIt) {
  auto* a = Emitter("wind", {0, 0, 10});
  auto* b = Emitter("bird", {0, 0, 12});
  EnvSoundHandler::SetMaxDxf(b, 9500);
  Frame();
  svc->SetLodDistance(9000);
  CameraAt({0, 0, 5});
  Frames(2, 0.0f);
  EXPECT_FALSE(HandlerOf(a));
  EXPECT_TRUE(HandlerOf(b));
  svc->SetEnvSoundLodDistance(8000);
  CameraAt({0, 0, 10});
  Frames(2, 0.0f);
  EXPECT_TRUE(HandlerOf(a));
  // An emitter without a name never plays.
  auto* c = Emitter("", {0, 0, 11});
  Frame();
  CameraAt({0, 0, 20});
  Frames(2, 0.0f);
  EXPECT_FALSE(HandlerOf(c));
}

TEST_F(EnvSoundTest, FiveEmittersStartTogetherThenTheNearestAreSilencedOverTheLimit) {
  std::vector<EnvSoundHandler*> e;
  for (int i = 0; i < 5; ++i) e.push_back(Emitter("wind", {0, 0, 100.0f + float(i)}));
  Frame();
  CameraAt({0, 0, 5});
  Frame();
  EXPECT_EQ(Loads("wind"), 5);  // the count rises only as each handler arrives
  Frame();
  EXPECT_EQ(mgr->curPlayCount_, 5);
  CameraAt({0, 0, 10});
  Frame();
  EXPECT_FALSE(HandlerOf(e[0]));
  EXPECT_FALSE(HandlerOf(e[1]));
  for (int i = 2; i < 5; ++i) EXPECT_TRUE(HandlerOf(e[size_t(i)])) << i;
  EXPECT_EQ(mgr->curPlayCount_, 3);
  EXPECT_EQ(mgr->audioHanders_["wind"].size(), 2u);
  EXPECT_FALSE(mgr->audioHanders_["wind"][0]->gameObject->activeSelf());

  // Moving on, a silenced emitter takes a cached handler back instead of loading again.
  svc->SetEnvSoundMaxPlayCount(5);
  CameraAt({0, 0, 15});
  Frame();
  EXPECT_TRUE(HandlerOf(e[0]) && HandlerOf(e[1]));
  EXPECT_EQ(Loads("wind"), 5);
  EXPECT_TRUE(HandlerOf(e[0])->gameObject->activeSelf());
  EXPECT_EQ(mgr->curPlayCount_, 5);
}

TEST_F(EnvSoundTest, OneShotsThatEndedKeepTheCountAndEveryEmitterStaysSilent) {
  std::vector<EnvSoundHandler*> e;
  for (int i = 0; i < 5; ++i) e.push_back(Emitter("wind", {0, 0, 100.0f + float(i)}));
  Frame();
  CameraAt({0, 0, 5});
  Frames(2, 0.0f);
  Frames(35, 0.1f);  // the 3 s sounds end and their handlers are discarded
  for (auto* x : e) EXPECT_TRUE(HandlerOf(x)->IsDestroyed);
  CameraAt({0, 0, 10});
  Frames(2, 0.0f);
  EXPECT_EQ(mgr->curPlayCount_, 5);
  EXPECT_EQ(Loads("wind"), 5);
  // Leaving releases the count.
  plat::GameObject::DestroyImmediate(e[0]->gameObject());
  EXPECT_EQ(mgr->curPlayCount_, 4);
}

TEST_F(EnvSoundTest, ANearerEmitterTakesOverAFartherOnesSoundOfTheSameName) {
  auto* far = Emitter("bird", {0, 0, 30});
  Frame();
  CameraAt({0, 0, 5});
  Frames(2, 0.0f);
  auto farSound = HandlerOf(far);
  ASSERT_TRUE(farSound);
  auto* near = Emitter("bird", {0, 0, 12});
  Frame();  // registering resets the last camera position
  EXPECT_EQ(HandlerOf(near), farSound);
  EXPECT_FALSE(HandlerOf(far));
  EXPECT_EQ(farSound->gameObject->transform().position(), (plat::Vector3{0, 0, 12}));
  Frame();  // both own sounds arrive; the taken-over one goes to the cache, not lost
  EXPECT_NE(HandlerOf(near), farSound);
  EXPECT_TRUE(HandlerOf(far));
  EXPECT_EQ(mgr->audioHanders_["bird"], (std::vector<Tavorine::AudioHandlerPtr>{farSound}));
  EXPECT_EQ(mgr->curPlayCount_, 3);
}

TEST_F(EnvSoundTest, PooledEmittersRegisterOnSpawnAndAutoPlayPlaysOnSpawn) {
  plat::GameObject* g = plat::GameObject::Create("pooled");
  auto* item = g->AddComponent<Tavorine::ObjectPoolItem>();
  auto* e = g->AddComponent<EnvSoundHandler>();
  auto* autoplay = g->AddComponent<Tavorine::AudioAutoPlay>();
  Frame();
  EXPECT_TRUE(e->isPoolItem_);
  EXPECT_FALSE(mgr->IsRegistered(e));  // never on start
  item->OnObjectSpawn();
  EXPECT_TRUE(mgr->IsRegistered(e));
  EXPECT_TRUE(svc->AllHandlers.empty());  // an auto-play without a name plays nothing
  item->OnObjectDespawn();
  EXPECT_FALSE(mgr->IsRegistered(e));

  autoplay->m_audio_name = "click";
  item->OnObjectSpawn();
  Frame();
  ASSERT_EQ(svc->AllHandlers.size(), 1u);
  EXPECT_EQ(svc->AllHandlers[0]->AudioName, "click");
  plat::GameObject::DestroyImmediate(g);
  EXPECT_FALSE(mgr->IsRegistered(e));
}

}  // namespace
}  // namespace audiotest
