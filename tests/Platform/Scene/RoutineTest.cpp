// Routines: waits, stopping, owners.
#include <gmock/gmock.h>

#include <memory>
#include <stdexcept>

#include "SceneTestSupport.h"

namespace {

using namespace plat;
using namespace scenetest;

// Checks when a routine's steps run and what ends it, by having coroutines write to a log, often
// stamped with the frame number. StartRoutine runs the body up to its first co_await; after that,
// the frames driven by Step resume it when its wait is over. The fixture's log is a member, so
// pointers to it stay valid through TearDown's reset, when routines may still be suspended.
class Routines_ : public SceneTest {
 protected:
  Log log;
  void Note(const std::string& s) { log.push_back(AtFrame(s)); }
  Behaviour* Owner(const char* name = "owner") { return GameObject::Create(name)->AddComponent<Behaviour>(); }
};

// Coroutine bodies are free functions taking what they use by value or by pointer that
// outlives them.
Routine Steps(Log* log) {
  log->push_back(AtFrame("a"));
  co_await NextFrame{};
  log->push_back(AtFrame("b"));
  co_await NextFrame{};
  log->push_back(AtFrame("c"));
}

TEST_F(Routines_, FirstStepRunsAtOnceThenOneStepPerFrame) {
  Owner()->StartRoutine(Steps(&log));
  EXPECT_THAT(log, ElementsAre("a@0"));
  // Two more frames than the body needs, to show that a finished routine is not resumed.
  Step(4);
  EXPECT_THAT(log, ElementsAre("a@0", "b@1", "c@2"));
  EXPECT_EQ(plat::Routines::Count(), 0u);
}

Routine Waits(Log* log, float game, float real) {
  co_await WaitForSeconds{game};
  log->push_back(AtFrame("game"));
  co_await WaitForSecondsRealtime{real};
  log->push_back(AtFrame("real"));
  co_await WaitForSeconds{0};
  log->push_back(AtFrame("zero"));
}

TEST_F(Routines_, WaitsOnGameAndRealTime) {
  Time::SetTimeScale(0.5f);
  // The real-time wait counts from the frame that reaches it, not from the start: 0.375 s would
  // otherwise have passed by frame 3. The values are exact in binary, so each wait ends on a
  // definite frame.
  Owner()->StartRoutine(Waits(&log, 0.25f, 0.375f));
  Step(4, 0.125f);  // game time 0.0625 per frame: 0.25 at frame 4
  EXPECT_THAT(log, ElementsAre("game@4"));
  Step(3, 0.125f);  // real time 0.125 per frame: from 0.5 to 0.875 at frame 7
  EXPECT_THAT(log, ElementsAre("game@4", "real@7"));
  Step(1, 0.125f);  // a zero wait still waits for the next frame
  EXPECT_THAT(log, ElementsAre("game@4", "real@7", "zero@8"));
}

struct Op {
  bool done = false;
  bool isDone() const { return done; }
};

Routine AwaitOps(Log* log, Op* op, std::shared_ptr<Op> shared, AsyncOperation async) {
  co_await *op;
  log->push_back(AtFrame("op"));
  co_await shared;
  log->push_back(AtFrame("shared"));
  co_await async;
  log->push_back(AtFrame("async") + (async.succeeded() ? " ok" : " failed"));
  co_await WaitUntil{[op] { return !op->done; }};
  log->push_back(AtFrame("until"));
}

TEST_F(Routines_, AwaitsOperationsUntilDone) {
  Op op;
  auto shared = std::make_shared<Op>();
  AsyncOperation async;
  Owner()->StartRoutine(AwaitOps(&log, &op, shared, async));
  Step(2);
  EXPECT_THAT(log, IsEmpty());
  op.done = true;
  Step();
  EXPECT_THAT(log, ElementsAre("op@3"));
  shared->done = true;
  shared.reset();  // the routine keeps its operation alive
  Step();
  // The routine holds its own copy of async, so completing this one has to show through the copy.
  async.Complete();
  Step();
  // op.done has been true since frame 3, so the WaitUntil predicate was false when reached at
  // frame 5 and turns true only now.
  op.done = false;
  Step();
  EXPECT_THAT(log, ElementsAre("op@3", "shared@4", "async@5 ok", "until@6"));
}

Routine Forever(Log* log) {
  for (;;) {
    log->push_back("tick");
    co_await NextFrame{};
  }
}

TEST_F(Routines_, StopOneStopAllAndStoppedNeverResume) {
  Behaviour* o = Owner();
  RoutineId a = o->StartRoutine(Forever(&log));
  o->StartRoutine(Forever(&log));
  Step();
  EXPECT_EQ(log.size(), 4u);
  o->StopRoutine(a);
  Step();
  EXPECT_EQ(log.size(), 5u);
  o->StopAllRoutines();
  Step(3);
  EXPECT_EQ(log.size(), 5u);
  EXPECT_EQ(plat::Routines::Count(), 0u);
  EXPECT_FALSE(plat::Routines::Stop(a));
}

class SelfStopper : public Behaviour {
 public:
  Log* log = nullptr;
  Routine Body() {
    log->push_back("before");
    StopAllRoutines();  // takes effect at the next suspension
    log->push_back("after");
    co_await NextFrame{};
    log->push_back("never");
  }
};

TEST_F(Routines_, RoutineThatStopsItselfEndsAtItsNextSuspension) {
  auto* s = GameObject::Create("s")->AddComponent<SelfStopper>();
  s->log = &log;
  // The body stops itself during this call, so the routine must already count as its owner's
  // before the first step runs.
  s->StartRoutine(s->Body());
  Step(2);
  EXPECT_THAT(log, ElementsAre("before", "after"));
}

TEST_F(Routines_, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
  Behaviour* a = Owner("a");
  Behaviour* b = Owner("b");
  Behaviour* c = Owner("c");
  Log la, lb, lc;
  a->StartRoutine(Forever(&la));
  b->StartRoutine(Forever(&lb));
  c->StartRoutine(Forever(&lc));
  Step();
  a->gameObject()->SetActive(false);
  Destroy(b->gameObject());
  c->SetEnabled(false);  // disabling the component alone does not stop them
  Step(2);
  a->gameObject()->SetActive(true);  // reactivation does not bring them back
  Step();
  // One tick from the start and one from the first frame; c adds three more, one for each later
  // frame.
  EXPECT_EQ(la.size(), 2u);
  EXPECT_EQ(lb.size(), 2u);
  EXPECT_EQ(lc.size(), 5u);
}

TEST_F(Routines_, InactiveOwnerCannotStartOne) {
  Behaviour* o = Owner();
  o->gameObject()->SetActive(false);
  // The coroutine object is made before the call can refuse it, so the empty log also shows that
  // creating a routine runs none of its body. An id of 0 means not started.
  EXPECT_EQ(o->StartRoutine(Forever(&log)), 0u);
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(Logged(LogType::Error, "Routine couldn't be started"), 1);
}

Routine Throws(Log* log) {
  log->push_back("start");
  co_await NextFrame{};
  throw std::runtime_error("routine boom");
}

TEST_F(Routines_, ExceptionEndsTheRoutineAndIsLogged) {
  Owner()->StartRoutine(Throws(&log));
  Step(3);
  EXPECT_THAT(log, ElementsAre("start"));
  EXPECT_EQ(Logged(LogType::Exception, "routine boom"), 1);
  EXPECT_EQ(Logged(LogType::Exception, "Routine of Platform.Behaviour on 'owner' failed"), 1);
  EXPECT_EQ(plat::Routines::Count(), 0u);
}

// Used as a local of a coroutine, so its destructor tells when the coroutine frame is destroyed.
struct DtorFlag {
  bool* flag;
  ~DtorFlag() { *flag = true; }
};

Routine HoldsLocal(bool* destroyed) {
  DtorFlag f{destroyed};
  co_await WaitForSeconds{100};
}

TEST_F(Routines_, StoppingDestroysTheFrameAndOwnerlessRoutinesRunToo) {
  bool destroyed = false;
  RoutineId id = plat::Routines::Start(nullptr, HoldsLocal(&destroyed));
  Step();
  EXPECT_FALSE(destroyed);
  EXPECT_TRUE(plat::Routines::Stop(id));
  EXPECT_TRUE(destroyed);
}

Routine HoldsParam(std::shared_ptr<int>) { co_await NextFrame{}; }

TEST_F(Routines_, RoutineNeverStartedIsFreedWithItsHandle) {
  auto p = std::make_shared<int>(1);
  {
    // The by-value parameter is held in the coroutine frame, giving the second owner; moving the
    // handle empties r, and the frame goes when moved leaves the scope.
    Routine r = HoldsParam(p);
    EXPECT_EQ(p.use_count(), 2);
    Routine moved = std::move(r);
    EXPECT_FALSE(r);
    EXPECT_TRUE(moved);
  }
  EXPECT_EQ(p.use_count(), 1);
}

}  // namespace
