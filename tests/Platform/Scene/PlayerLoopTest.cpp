// The player loop: the main-thread queue, real-time runs, quitting, re-entry.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/Base/MainThread.h"
#include "SceneTestSupport.h"

namespace {

using namespace plat;
using namespace scenetest;

// Drives the player loop frame by frame, or through Run in real time, and checks what the recorded
// callbacks and the loop's own state say afterwards. A Recorder writes each callback into the
// test's log and then calls its onEvent hook, which is how a test posts, quits or steps from
// inside a frame. Each log is a local of the test body, gone before the fixture's TearDown resets
// the runtime, so that reset must not reach a Recorder callback.
class Loop : public SceneTest {};

TEST_F(Loop, CompletionsPostedFromOtherThreadsRunInTheNextFrameBeforeUpdate) {
  Log log;
  // Two frames of 0.1 s stay far below a fixed step of 1 s, so no FixedUpdate entry gets into the
  // exact list checked below.
  Time::SetFixedDeltaTime(1.0f);
  Recorder* r = AddRecorder(GameObject::Create("g"), log, "r");
  Step();
  log.clear();
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) MainThread::Post([&log, i] { log.push_back("done" + std::to_string(i)); });
  });
  // Joining first makes the three posts complete and ordered before the frame; the test thread has
  // no race on log.
  worker.join();
  r->onEvent = [](Recorder&, const std::string& ev) {
    if (ev == "Update") MainThread::Post([] {});  // posted during a frame: the next drain
  };
  Step();
  EXPECT_THAT(log, ElementsAre("done0", "done1", "done2", "r.Update", "r.LateUpdate", "r.OnGUI"));
  EXPECT_EQ(MainThread::Pending(), 1u);
}

TEST_F(Loop, RunStopsAfterMaxFramesAtTheTargetRateThenQuits) {
  Log log;
  AddRecorder(GameObject::Create("g"), log, "r");
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(PlayerLoop::Run(100.0f, 5), 5);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GE(secs, 0.035);  // four waits of 10 ms at least
  EXPECT_THAT(Only(log, "Update").size(), 5u);
  // Nobody calls Quit here: Run quits by itself once it reaches the frame limit.
  EXPECT_THAT(Only(log, "Quit"), ElementsAre("r.Quit"));
  EXPECT_TRUE(PlayerLoop::hasQuit());
  EXPECT_EQ(Time::frameCount(), 5);
  EXPECT_GT(Time::unscaledTime(), 0.0f);
}

TEST_F(Loop, RunStopsWhenTheFlagIsSetFromAnotherThread) {
  std::atomic<bool> stop{false};
  // A plain int is enough, as the stopper thread writes only the flag.
  int frames = 0;
  struct Counter : Behaviour {
    int* n;
    explicit Counter(int* p) : n(p) {}
    void Update() override { ++*n; }
  };
  GameObject::Create("c")->AddComponent<Counter>(&frames);
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    stop = true;
  });
  const std::int64_t ran = PlayerLoop::Run(0.0f, 0, &stop);  // unthrottled
  stopper.join();
  EXPECT_GT(ran, 0);
  EXPECT_EQ(ran, frames);
  EXPECT_TRUE(PlayerLoop::hasQuit());
}

TEST_F(Loop, QuitDuringAFrameFinishesItThenQuitsOnce) {
  Log log;
  Recorder* a = AddRecorder(GameObject::Create("a"), log, "a");
  GameObject* kept = GameObject::Create("kept");
  AddRecorder(kept, log, "k");
  DontDestroyOnLoad(kept);
  a->onEvent = [](Recorder&, const std::string& ev) {
    if (ev == "Update") PlayerLoop::Quit();
  };
  Step();
  EXPECT_TRUE(PlayerLoop::isQuitting());
  EXPECT_TRUE(PlayerLoop::hasQuit());
  // The frame ran to its end; then quit to everyone, then teardown (kept objects too).
  EXPECT_THAT(Only(log, "LateUpdate"), ElementsAre("a.LateUpdate", "k.LateUpdate"));
  EXPECT_THAT(Only(log, "Quit"), ElementsAre("a.Quit", "k.Quit"));
  EXPECT_THAT(Only(log, "OnDestroy"), ElementsAre("a.OnDestroy", "k.OnDestroy"));
  const std::size_t n = log.size();
  PlayerLoop::Quit();
  EXPECT_EQ(PlayerLoop::Run(60.0f, 3), 0);  // already quit
  Step();
  // n was taken after the quit, so an equal size means that the second Quit, Run and Step reached
  // no callback.
  EXPECT_EQ(log.size(), n);
  EXPECT_NE(SceneManager::GetActiveScene(), nullptr);
}

TEST_F(Loop, StepAndResetAreRefusedFromInsideAFrame) {
  Log log;
  Recorder* r = AddRecorder(GameObject::Create("g"), log, "r");
  r->onEvent = [](Recorder&, const std::string& ev) {
    if (ev == "Update") {
      PlayerLoop::Step(0.1f);
      PlayerLoop::Reset();
    }
    if (ev == "Awake") PlayerLoop::Step(0.1f);  // a callback outside a frame
  };
  Step();
  EXPECT_EQ(Time::frameCount(), 1);
  EXPECT_THAT(Only(log, "Update").size(), 1u);
  EXPECT_EQ(Logged(LogType::Error, "PlayerLoop::Step called from inside"), 1);
  EXPECT_EQ(Logged(LogType::Error, "PlayerLoop::Reset called from inside"), 1);
  EXPECT_NE(GameObject::Find("g"), nullptr);
  AddRecorder(GameObject::Create("h"), log, "h")->onEvent = r->onEvent;
  EXPECT_EQ(Logged(LogType::Error, "PlayerLoop::Step called from inside"), 1);  // Awake ran before the hook was set
}

TEST_F(Loop, ResetDropsEverythingWithoutCallbacks) {
  Log log;
  AddRecorder(GameObject::Create("g"), log, "r");
  SceneManager::Register("S", [](Scene&) {});
  // Two frames are 0.2 s of real time, or 0.6 s of game time at scale 3, so the timer is still
  // pending at the reset.
  Timers::After(1.0f, [&log] { log.push_back("timer"); });
  MainThread::Post([&log] { log.push_back("task"); });
  Time::SetTimeScale(3.0f);
  Step(2);
  log.clear();
  PlayerLoop::Reset();
  EXPECT_THAT(log, IsEmpty());
  EXPECT_FALSE(SceneManager::IsRegistered("S"));
  EXPECT_EQ(GameObject::Find("g"), nullptr);
  EXPECT_EQ(Timers::Count(), 0u);
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Default");
  // Twenty frames of 0.1 s pass the timer's 1 s, so a timer that outlived the reset would show up
  // in the log.
  Step(20);
  EXPECT_THAT(log, IsEmpty());
}

}  // namespace
