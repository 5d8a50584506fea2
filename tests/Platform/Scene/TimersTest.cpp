// One-shot and repeating timers, and the component Invoke family on top of them.
#include <gmock/gmock.h>

#include <stdexcept>

#include "SceneTestSupport.h"

namespace {

using namespace plat;
using namespace scenetest;

class Timing : public SceneTest {
 protected:
  Log log;
  // The closure calls AtFrame when the timer fires, not when Note is called, so the number after
  // "@" is the frame the callback ran in. It captures this, so it must not run after the fixture
  // is gone.
  Timers::Fn Note(std::string s) {
    return [this, s] { log.push_back(AtFrame(s)); };
  }
};

TEST_F(Timing, AfterRunsOnceWhenGameTimeReachesIt) {
  Timers::After(0.25f, Note("a"));
  Timers::After(0.1f, Note("b"));
  Timers::After(0.1f, Note("c"));  // same due time: creation order
  // Frames end at 0.1, 0.2 and 0.3. The timers set for 0.1 run in frame 1, while 0.25 is not yet
  // reached in frame 2 and runs in frame 3.
  Step(3, 0.1f);
  EXPECT_THAT(log, ElementsAre("b@1", "c@1", "a@3"));
  EXPECT_EQ(Timers::Count(), 0u);
  Time::SetTimeScale(0.0f);
  Timers::After(0.1f, Note("paused"));
  Step(5, 0.1f);
  EXPECT_EQ(log.size(), 3u);  // game time stands still
}

TEST_F(Timing, ZeroDelaySetDuringAFrameRunsInTheNextOne) {
  Timers::After(0.0f, [this] {
    log.push_back(AtFrame("outer"));
    // The inner timer is due the moment it is set, yet it waits a frame, so a zero-delay timer
    // that keeps setting itself again cannot hold up one frame forever.
    Timers::After(0.0f, Note("inner"));
  });
  Step(3);
  EXPECT_THAT(log, ElementsAre("outer@1", "inner@2"));
}

TEST_F(Timing, CancelAndCancelAll) {
  TimerId a = Timers::After(0.1f, Note("a"));
  Timers::After(0.1f, Note("b"));
  EXPECT_TRUE(Timers::Cancel(a));
  EXPECT_FALSE(Timers::Cancel(a));
  EXPECT_FALSE(Timers::Cancel(0));
  Step();
  EXPECT_THAT(log, ElementsAre("b@1"));
  Timers::After(1.0f, Note("x"));
  Timers::After(2.0f, Note("y"));
  // A timer that cancels everything, including one due in the same frame after it.
  Timers::After(0.1f, [] { Timers::CancelAll(); });
  // It shares its due time with the cancelling timer and was created after it, so it runs second
  // and must be dropped although already due.
  Timers::After(0.1f, Note("late"));
  Step(30);
  EXPECT_THAT(log, ElementsAre("b@1"));
}

TEST_F(Timing, OwnerDestroyedDropsItsTimers) {
  GameObject* g = GameObject::Create("g");
  Timers::After(0.1f, Note("owned"), MakeWeak<EngineObject>(g));
  Timers::After(0.1f, Note("free"));
  Destroy(g);
  Step();
  EXPECT_THAT(log, ElementsAre("free@1"));
}

TEST_F(Timing, ThrowingTimerIsLoggedAndOthersRun) {
  Timers::After(0.1f, [] { throw std::runtime_error("timer boom"); });
  Timers::After(0.1f, Note("next"));
  Step();
  EXPECT_THAT(log, ElementsAre("next@1"));
  EXPECT_EQ(Logged(LogType::Exception, "timer boom"), 1);
}

TEST_F(Timing, RepeatingAtMostOncePerFrame) {
  TimerId id = Timers::Every(0.1f, 0.25f, Note("tick"));
  // Each due time is counted from the previous due time, not from the frame that ran it. Counted
  // from the run at 0.4, the third would be due at 0.65 and miss frame 6.
  Step(6, 0.1f);  // due 0.1, 0.35, 0.6 (times 0.1..0.6)
  EXPECT_THAT(log, ElementsAre("tick@1", "tick@4", "tick@6"));
  log.clear();
  Step(1, 5.0f);  // a long frame: one call, no burst
  EXPECT_THAT(log, ElementsAre("tick@7"));
  EXPECT_TRUE(Timers::Cancel(id));
  Step(10, 1.0f);
  EXPECT_EQ(log.size(), 1u);
  // A zero period is refused: the id returned is 0, which Cancel also rejects, and an error is
  // logged.
  EXPECT_EQ(Timers::Every(0.0f, 0.0f, Note("never")), 0u);
  EXPECT_EQ(Logged(LogType::Error, "period"), 1);
}

TEST_F(Timing, InvokeByMethodNameOnAComponent) {
  Log rec;
  Recorder* r = GameObject::Create("g")->AddComponent<Recorder>(&rec, "r");
  r->Invoke("OnTimer", 0.2f);
  r->InvokeRepeating("OnPress", 0.1f, 0.1f);
  EXPECT_TRUE(r->IsInvoking("OnPress"));
  EXPECT_TRUE(r->IsInvoking());
  Step(3, 0.1f);
  EXPECT_THAT(Only(rec, "msg:OnPress").size(), 3u);
  EXPECT_THAT(Only(rec, "msg:OnTimer").size(), 1u);
  r->CancelInvoke("OnPress");
  EXPECT_FALSE(r->IsInvoking("OnPress"));
  Step(3, 0.1f);
  EXPECT_THAT(Only(rec, "msg:OnPress").size(), 3u);
  // Untagged timers of the same owner are not invocations.
  Timers::After(1.0f, Note("plain"), MakeWeak<EngineObject>(r));
  r->InvokeRepeating("A", 1.0f, 1.0f);
  // Without a name it drops every invocation of the component, here "A", but leaves "plain", which
  // is the one timer still counted.
  r->CancelInvoke();
  EXPECT_FALSE(r->IsInvoking());
  EXPECT_EQ(Timers::Count(), 1u);
  r->InvokeRepeating("B", 0.1f, 0.0f);  // refused
  EXPECT_FALSE(r->IsInvoking("B"));
}

}  // namespace
