/*
 * Checks the request queues, deferred callbacks and unload timer of the base asset service without
 * content or a catalog. Recorder replaces the loading, instantiating and unloading methods and
 * notes what the service asks of them. Requests are only queued when made; Frame advances the
 * player loop and then calls Update, which runs them. Ran hands over the record and empties it, so
 * each expectation covers just the frames since the previous one.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Base/Console.h"
#include "Platform/Scene/Engine.h"
#include "Tavorine/Services/Assets/BaseAssetService.h"

namespace assettest {
namespace {

using Tavorine::IAsset;

// A handle that loads nothing and keeps its owners and count open to the tests. The owner pointers
// are not owned and are never followed here.
class Handle : public IAsset {
 public:
  explicit Handle(std::string n) : name_(std::move(n)) {}
  const std::string& assetName() const override { return name_; }
  plat::Scene* scene() const override { return nullptr; }
  void UnloadScene() override {}
  void* asset(const std::type_info&) const override { return nullptr; }
  void Attack(plat::EngineObject* o) override {
    owners.push_back(o);
    ++refs;
  }
  void Release() override { --refs; }
  void Retain() override { ++refs; }
  int Process() override { return 1; }
  std::vector<plat::EngineObject*> owners;
  int refs = 0;

 private:
  std::string name_;
};

// Records what the per-frame pass runs.
class Recorder : public Tavorine::BaseAssetService {
 public:
  using BaseAssetService::Instantiate;
  using BaseAssetService::LoadAssetAsync;
  std::shared_ptr<IAsset> LoadAssetAsync(std::string_view name, const Tavorine::AssetType&,
                                         AssetCallback) override {
    // A null result lets the owner form be tested for a load that gives no handle. The callback is
    // ignored in either case.
    if (name.empty()) return nullptr;
    return std::make_shared<Handle>(std::string(name));
  }
  std::shared_ptr<IAsset> LoadSceneAssetAsync(std::string_view, bool, AssetCallback) override { return nullptr; }
  void Instantiate(std::string_view name, InstanceCallback) override {
    ran.emplace_back(name);
    // Queues a request while the queue is being run, to show whether it joins the same pass. It
    // needs a callback, as a request without one is dropped.
    if (name == "chain") InstantiateNextFrame("chained", [](plat::GameObject*) {});
  }
  void UnloadUnusedAssets() override {
    // Counted before the throw, so a failing pass still shows in the number.
    ++passes;
    if (fail) throw std::runtime_error("pass failed");
  }
  std::vector<std::string> ran;
  int passes = 0;
  bool fail = false;
};

struct QueueTest : ::testing::Test {
  void SetUp() override {
    plat::Console::SetEcho(false);
    plat::PlayerLoop::Reset();
  }
  void TearDown() override {
    plat::PlayerLoop::Reset();
    plat::Console::SetEcho(true);
  }
  void Frame(float dt = 0.016f) {
    plat::PlayerLoop::Step(dt);
    svc.Update();
  }
  std::vector<std::string> Ran() {
    auto r = std::move(svc.ran);
    // A moved-from vector has no specified content; clearing it makes the record surely empty.
    svc.ran.clear();
    return r;
  }
  static void Nothing(plat::GameObject*) {}
  Recorder svc;
};

TEST_F(QueueTest, OnePassRunsEveryNextFrameRequestTwentySlowOnesAndOneOnePerFrame) {
  for (int i = 0; i < 22; ++i) svc.InstantiateSlowly("s" + std::to_string(i), Nothing);
  svc.InstantiateOnePerFrame("o0", Nothing);
  svc.InstantiateOnePerFrame("o1", Nothing);
  svc.InstantiateNextFrame("n0", Nothing);
  svc.InstantiateNextFrame("chain", Nothing);
  svc.InstantiateNextFrame("n1", Nothing);
  EXPECT_TRUE(svc.ran.empty()) << "queued, not run";
  Frame();
  // "chained" is queued while "chain" runs, so it comes after "n1" but still in this frame and
  // ahead of the slow requests. Of the 22 slow ones, s0 to s19 fit, and s20 and s21 are left for
  // the next frame, as is o1.
  std::vector<std::string> want = {"n0", "chain", "n1", "chained"};
  for (int i = 0; i < 20; ++i) want.push_back("s" + std::to_string(i));
  want.push_back("o0");
  EXPECT_EQ(Ran(), want);
  Frame();
  EXPECT_EQ(Ran(), (std::vector<std::string>{"s20", "s21", "o1"}));
  Frame();
  EXPECT_TRUE(Ran().empty());
}

TEST_F(QueueTest, FortyFiveSlowRequestsSpreadOverThreeFrames) {
  for (int i = 0; i < 45; ++i) svc.InstantiateSlowly("s", Nothing);
  std::vector<std::size_t> perFrame;
  // The fourth frame shows that nothing is left over or run twice.
  for (int f = 0; f < 4; ++f) {
    Frame();
    perFrame.push_back(Ran().size());
  }
  EXPECT_EQ(perFrame, (std::vector<std::size_t>{20, 20, 5, 0}));
}

TEST_F(QueueTest, ARequestWithoutCallbackIsDroppedUnrun) {
  svc.InstantiateNextFrame("a", nullptr);
  svc.InstantiateSlowly("b", nullptr);
  svc.InstantiateOnePerFrame("c", nullptr);
  svc.InstantiateOnePerFrame("d", Nothing);
  // Two frames, so the result holds whether or not the dropped request "c" uses up a frame's
  // single turn.
  Frame();
  Frame();
  EXPECT_EQ(Ran(), (std::vector<std::string>{"d"}));
}

TEST_F(QueueTest, DeferredLoadCallbacksRunAfterTheInstantiationsIncludingThoseQueuedMeanwhile) {
  std::vector<std::string> order;
  auto h = std::make_shared<Handle>("x");
  svc.LoadCallbackInUpdate(
      [&](const std::shared_ptr<IAsset>& a) {
        // The size of the record shows the order: 1 means that "n" had already been instantiated
        // when this callback ran.
        order.push_back("first:" + a->assetName() + ":" + std::to_string(svc.ran.size()));
        svc.LoadCallbackInUpdate([&](const std::shared_ptr<IAsset>&) { order.push_back("queued meanwhile"); }, h);
      },
      h);
  // An empty callback must be skipped without disturbing the others.
  svc.LoadCallbackInUpdate(nullptr, h);
  svc.InstantiateNextFrame("n", Nothing);
  Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"first:x:1", "queued meanwhile"}));
}

TEST_F(QueueTest, TheUnloadPassRunsEveryThirtySecondsOfGameTimeAndSurvivesAnError) {
  // With doubled game time, 14 frames of 1 s reach 28 s and the 15th reaches 30 s, where the pass
  // runs.
  plat::Time::SetTimeScale(2.0f);
  for (int i = 0; i < 14; ++i) Frame(1.0f);
  EXPECT_EQ(svc.passes, 0);
  EXPECT_FLOAT_EQ(svc.UnloadTimer(), 28.0f);
  Frame(1.0f);
  EXPECT_EQ(svc.passes, 1);
  EXPECT_EQ(svc.UnloadTimer(), 0.0f);

  svc.fail = true;
  std::vector<std::string> exceptions;
  const int hook = plat::Console::AddHook([&](std::string_view m, std::string_view, plat::LogType t) {
    if (t == plat::LogType::Exception) exceptions.emplace_back(m);
  });
  // Another 15 frames make 30 s, so exactly one failing pass is due. Its exception must be logged
  // and not leave Update.
  for (int i = 0; i < 15; ++i) Frame(1.0f);
  // The hook refers to the local list, so it must be gone before the test returns.
  plat::Console::RemoveHook(hook);
  plat::Time::SetTimeScale(1.0f);
  EXPECT_EQ(svc.passes, 2);
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_NE(exceptions[0].find("pass failed"), std::string::npos);
  EXPECT_EQ(svc.UnloadTimer(), 0.0f) << "the timer restarts";
}

TEST_F(QueueTest, TheOwnerFormTiesAndListsTheHandle) {
  plat::GameObject* owner = plat::GameObject::Create("owner");
  auto h = svc.LoadAssetAsync<plat::GameObject>("a", nullptr, owner);
  ASSERT_NE(h, nullptr);
  // The cast holds because Recorder makes no other kind of handle.
  EXPECT_EQ(static_cast<Handle&>(*h).owners, (std::vector<plat::EngineObject*>{owner}));
  EXPECT_EQ(svc.Assets(), (std::vector<std::shared_ptr<IAsset>>{h}));
  // The null load is passed on and not listed, so the count stays at the one earlier handle.
  EXPECT_EQ(svc.LoadAssetAsync<plat::GameObject>("", nullptr, owner), nullptr);
  EXPECT_EQ(svc.Assets().size(), 1u);
  svc.SetOBBPath("/sdcard/main.obb");
  EXPECT_EQ(svc.obbPath(), "/sdcard/main.obb");
}

}  // namespace
}  // namespace assettest
