// Frame-start callbacks: where they run in the frame, changes made while they run, resets.
#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "Platform/Base/MainThread.h"
#include "SceneTestSupport.h"

namespace {

using namespace plat;
using namespace scenetest;

// Registers plain function callbacks with PlayerLoop and checks their place in the frame: after
// the clocks advance, before scene loads, posted tasks and Start. Each Hook logs its tag with the
// frame number and then runs an optional action, which lets a test change the list, or throw, in
// the middle of the pass. The ids returned on registration are what removal works with, also after
// a reset.
class FrameStart : public SceneTest {};

struct Hook {
  Log* log;
  std::string tag;
  std::function<void()> then = {};
  FrameStartId id = 0;

  static void Run(void* self) {
    auto* h = static_cast<Hook*>(self);
    h->log->push_back(AtFrame(h->tag));
    if (h->then) h->then();
  }
  FrameStartId Add(PlayerLoop::Keep keep = PlayerLoop::Keep::UntilReset) {
    // The loop is given the address of this Hook, so the Hook must neither move nor die while it
    // is registered.
    return id = PlayerLoop::AddFrameStart(&Hook::Run, this, keep);
  }
};

TEST_F(FrameStart, RunsInOrderAfterTheClocksBeforeLoadsTasksAndStart) {
  Log log;
  SceneManager::Register("S", [&log](Scene&) {
    log.push_back(AtFrame("load"));
    AddRecorder(GameObject::Create("g"), log, "r");
  });
  Hook a{&log, "a", [&log] { log.push_back("t=" + std::to_string(Time::time())); }}, b{&log, "b"};
  a.Add();
  b.Add();
  SceneManager::LoadSceneAsync("S");
  MainThread::Post([&log] { log.push_back(AtFrame("task")); });
  // A 0.5 s frame is then too short for a fixed step, which keeps FixedUpdate out of the expected
  // log.
  Time::SetFixedDeltaTime(1.0f);
  Step(1, 0.5f);
  EXPECT_THAT(log, ElementsAre("a@1", "t=0.500000", "b@1", "load@1", "r.Awake", "r.OnEnable", "task@1", "r.Start",
                               "r.Update", "r.LateUpdate", "r.OnGUI"));
}

TEST_F(FrameStart, ChangesDuringThePass) {
  Log log;
  Hook a{&log, "a"}, b{&log, "b"}, c{&log, "c"}, d{&log, "d"};
  a.then = [&] {
    EXPECT_TRUE(PlayerLoop::RemoveFrameStart(a.id));  // itself: the next one still runs
    c.Add();                                          // from the next frame
    EXPECT_TRUE(PlayerLoop::RemoveFrameStart(d.id));  // a later one: not run after its removal
  };
  a.Add();
  b.Add();
  d.Add();
  Step(2);
  // Frame 1 runs a and b, since d was removed before its turn. Frame 2 runs b and then c, which
  // was added during frame 1.
  EXPECT_THAT(log, ElementsAre("a@1", "b@1", "b@2", "c@2"));
  EXPECT_FALSE(PlayerLoop::RemoveFrameStart(a.id));
  // 0 is what a Hook holds before it is added, and it matches no callback.
  EXPECT_FALSE(PlayerLoop::RemoveFrameStart(0));
}

TEST_F(FrameStart, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  Log log;
  Hook a{&log, "a", [] { throw std::runtime_error("boom"); }}, b{&log, "b"};
  a.Add();
  b.Add();
  AddRecorder(GameObject::Create("g"), log, "r");
  Step();
  EXPECT_THAT(Only(log, "Update"), ElementsAre("r.Update"));
  EXPECT_THAT(log, testing::Contains("b@1"));
  EXPECT_EQ(Logged(LogType::Exception, "boom [in a frame-start callback]"), 1);
  EXPECT_THROW(PlayerLoop::AddFrameStart(nullptr), std::invalid_argument);
}

TEST_F(FrameStart, ResetKeepsOnlyThoseKeptAcrossIt) {
  Log log;
  Hook test{&log, "test"}, service{&log, "service"};
  test.Add();
  service.Add(PlayerLoop::Keep::AcrossReset);
  Step();
  PlayerLoop::Reset();
  Step();
  // The second service entry says @1 again because the reset also restarts the frame count.
  EXPECT_THAT(log, ElementsAre("test@1", "service@1", "service@1"));
  EXPECT_FALSE(PlayerLoop::RemoveFrameStart(test.id));
  EXPECT_TRUE(PlayerLoop::RemoveFrameStart(service.id));
}

}  // namespace
