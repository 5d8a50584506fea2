// Scene loads through the installed scene loader.
#include "CatalogFixture.h"

namespace cattest {
namespace {

using plat::ContentCatalog;

// Records each request and answers through the main thread queue, so a load or unload is still
// pending when the call returns, as with a real loader.
struct FakeScenes : plat::ISceneLoader {
  std::vector<plat::SceneRequest> loads;
  std::vector<std::string> unloads;
  std::string failWith;
  void Load(const plat::SceneRequest& r, LoadDone done) override {
    loads.push_back(r);
    // failWith is copied when Load is called, so changing it later does not affect a queued
    // answer. An empty string means success.
    plat::MainThread::Post([done, err = failWith] { done({}, err); });
  }
  void Unload(const plat::SceneInstance& s, UnloadDone done) override {
    unloads.push_back(s.key);
    plat::MainThread::Post([done] { done({}); });
  }
};

struct SceneTest : CatalogTest {
  void SetUp() override {
    CatalogTest::SetUp();
    Package({{"MainScene", "scenes/Main.scene.json", "scene", R"({"roots": []})"}});
    // The fixture keeps its own shared reference, so the tests can read the recordings and set
    // failures after installing.
    plat::ISceneLoader::Install(scenes);
  }
  void TearDown() override {
    // The installed loader is global, so it is removed before the base teardown and cannot reach
    // the next test.
    plat::ISceneLoader::Install(nullptr);
    CatalogTest::TearDown();
  }
  std::shared_ptr<FakeScenes> scenes = std::make_shared<FakeScenes>();
};

TEST_F(SceneTest, LoadPassesModeActivationPriorityAndTheDocument) {
  Init();
  auto h = ContentCatalog::LoadScene("MainScene", false, true, 100);
  EXPECT_FALSE(h.IsDone());
  ASSERT_TRUE(Wait(h));
  ASSERT_TRUE(h.Succeeded()) << h.Error();
  ASSERT_EQ(scenes->loads.size(), 1u);
  const auto& r = scenes->loads[0];
  EXPECT_EQ(r.key, "MainScene");
  EXPECT_FALSE(r.additive);
  EXPECT_TRUE(r.activateOnLoad);
  EXPECT_EQ(r.priority, 100);
  EXPECT_EQ(r.bytes, R"({"roots": []})");
  EXPECT_EQ(h.Result()->key, "MainScene");

  auto u = ContentCatalog::UnloadScene(h);
  ASSERT_TRUE(Wait(u));
  EXPECT_TRUE(u.Succeeded());
  EXPECT_EQ(scenes->unloads, std::vector<std::string>{"MainScene"});
  EXPECT_FALSE(h.IsValid());  // released with the unload
  // Unloading an already released handle finishes at once instead of waiting for the loader.
  EXPECT_TRUE(ContentCatalog::UnloadScene(h).IsDone());
}

TEST_F(SceneTest, LoaderErrorsAndAMissingLoaderFail) {
  Init();
  scenes->failWith = "builder threw";
  auto h = ContentCatalog::LoadScene("MainScene", true);
  ASSERT_TRUE(Wait(h));
  EXPECT_NE(h.Error().find("builder threw"), std::string::npos) << h.Error();
  EXPECT_EQ(h.Result(), nullptr);
  plat::ISceneLoader::Install(nullptr);
  auto none = ContentCatalog::LoadScene("MainScene", true);
  // With no loader installed there is nothing to wait for, so the handle is already failed when it
  // is returned.
  EXPECT_TRUE(none.IsDone());
  EXPECT_NE(none.Error().find("no scene loader"), std::string::npos);
}

}  // namespace
}  // namespace cattest
