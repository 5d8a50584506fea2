/*
 * Checks the base services under the rest of the platform: console filtering and hooks, the queue
 * that hands work to the main thread, the main-thread check and weak handles to objects with a
 * lifetime. Console and queue are static, so a shared fixture puts both into a known state before
 * each test. Hooks run inside the logging call on the logging thread; posted work runs only when
 * Drain is called. Most hooks and tasks here capture locals by reference, so they are removed or
 * drained before those locals go.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Base/Console.h"
#include "Platform/Base/Lifetime.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Base/MainThreadCheck.h"

using namespace plat;

namespace {
// Resets whatever an earlier test may have left in static state: the filter, and tasks still
// queued for the main thread.
struct QuietConsole : ::testing::Test {
  void SetUp() override {
    Console::SetEcho(false);
    Console::SetFilter(LogType::Log);
    MainThread::Clear();
  }
  void TearDown() override { Console::SetEcho(true); }
};
}  // namespace

using ConsoleTest = QuietConsole;

TEST_F(ConsoleTest, FilterTable) {
  // A message passes if its value is not above the filter's. Exceptions are special in two ways:
  // they pass every filter in the table, even -1, and a filter of Exception lets nothing else
  // through.
  struct Case {
    LogType filter, type;
    bool passes;
  } cases[] = {
      {LogType::Exception, LogType::Exception, true}, {LogType::Exception, LogType::Error, false},
      {LogType::Exception, LogType::Log, false},      {LogType::Error, LogType::Error, true},
      {LogType::Error, LogType::Warning, false},      {LogType::Warning, LogType::Assert, true},
      {LogType::Warning, LogType::Log, false},        {LogType::Log, LogType::Log, true},
      {LogType::Log, LogType::Exception, true},       {LogType::Error, LogType::Exception, true},
      // Above Exception everything up to the value passes: 5 and 7 keep logs and errors.
      {LogType(5), LogType::Log, true},               {LogType(5), LogType::Error, true},
      {LogType(7), LogType::Warning, true},           {LogType(7), LogType::Exception, true},
      {LogType(-1), LogType::Error, false},           {LogType(-1), LogType::Exception, true},
  };
  for (const auto& c : cases) {
    Console::SetFilter(c.filter);
    EXPECT_EQ(Console::Passes(c.type), c.passes) << int(c.filter) << "/" << int(c.type);
  }
}

// Hooks get the stack trace: the one given, or for an exception the stack of the logging call.
TEST_F(ConsoleTest, HooksReceiveTheStackTrace) {
  std::vector<std::pair<std::string, std::string>> got;
  // The hook receives views, so it stores copies as strings that can be read after the logging
  // call has returned.
  const int id = Console::AddHook([&](std::string_view m, std::string_view s, LogType) { got.emplace_back(m, s); });
  Console::LogTrace(LogType::Error, "given", "\n  at Game.Update()");
  Console::Exception("thrown");
  Console::Info("plain");
  Console::RemoveHook(id);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].second, "\n  at Game.Update()");
  // The captured stack depends on the build, so only the form of its first line is checked.
  EXPECT_TRUE(got[1].second.starts_with("\n  at ")) << got[1].second;
  EXPECT_EQ(got[2].second, "");
}

TEST_F(ConsoleTest, HooksRunOnSendingThreadAndCanBeRemoved) {
  std::atomic<int> calls{0};
  std::thread::id seen;
  const int id = Console::AddHook([&](std::string_view m, std::string_view, LogType t) {
    if (m == "from worker" && t == LogType::Warning) {
      // A plain variable is enough, although the worker writes it: the join below comes before the
      // main thread reads it.
      seen = std::this_thread::get_id();
      ++calls;
    }
  });
  std::thread::id worker;
  std::thread th([&] {
    worker = std::this_thread::get_id();
    Console::Warning("from worker");
  });
  th.join();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(seen, worker);
  Console::RemoveHook(id);
  Console::Warning("from worker");
  EXPECT_EQ(calls.load(), 1);
}

TEST_F(ConsoleTest, FilteredMessagesDoNotReachHooksAndHookMayLog) {
  std::vector<std::string> got;
  const int id = Console::AddHook([&](std::string_view m, std::string_view, LogType) {
    got.emplace_back(m);
    // Only "outer" logs again, so the nesting stops after one level. It is stored before the
    // nested call, which gives the order expected at the end.
    if (m == "outer") Console::Info("inner");  // logging from a hook must not deadlock
  });
  Console::SetFilter(LogType::Error);
  Console::Info("dropped");
  Console::SetFilter(LogType::Log);
  Console::Info("outer");
  Console::RemoveHook(id);
  EXPECT_EQ(got, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(ConsoleTest, ManyThreadsLoggingLoseNothing) {
  std::atomic<int> n{0};
  // The counter is atomic because hooks run on the sending threads, here four at once. 4 x 500
  // messages must give exactly 2000.
  const int id = Console::AddHook([&](std::string_view, std::string_view, LogType) { ++n; });
  std::vector<std::thread> ts;
  for (int t = 0; t < 4; ++t)
    ts.emplace_back([] {
      for (int i = 0; i < 500; ++i) Console::Info("x");
    });
  for (auto& t : ts) t.join();
  Console::RemoveHook(id);
  EXPECT_EQ(n.load(), 2000);
}

using MainThreadTest = QuietConsole;

TEST_F(MainThreadTest, PostedFromOtherThreadsRunOnDrainInOrder) {
  std::vector<int> order;
  std::thread th([&] {
    // `i` is captured by value because the task runs long after the loop has ended. Only the
    // draining thread touches `order`, so it needs no lock.
    for (int i = 0; i < 3; ++i) MainThread::Post([&order, i] { order.push_back(i); });
  });
  th.join();
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(MainThread::Drain(), 3u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(MainThreadTest, WorkPostedWhileDrainingWaitsForNextDrainAndThrowIsLogged) {
  int later = 0;
  std::vector<std::string> errors;
  const int id = Console::AddHook([&](std::string_view m, std::string_view, LogType t) {
    if (t == LogType::Exception) errors.emplace_back(m);
  });
  MainThread::Post([] { throw std::runtime_error("boom"); });
  MainThread::Post([&] { MainThread::Post([&] { ++later; }); });
  // Both tasks count, including the one that throws: its exception is logged and doesn't stop the
  // next task. The task posted during this drain is left for the following one, so work that keeps
  // posting itself can't trap the caller in an endless drain.
  EXPECT_EQ(MainThread::Drain(), 2u);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(MainThread::Drain(), 1u);
  EXPECT_EQ(later, 1);
  Console::RemoveHook(id);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(MainThreadTest, DrainFromInsideATaskDoesNothing) {
  int runs = 0;
  MainThread::Post([&] {
    ++runs;
    // A nested drain returns 0 and leaves the second task to the outer drain, which still reports
    // both. Tasks therefore never run inside one another.
    EXPECT_EQ(MainThread::Drain(), 0u);
  });
  MainThread::Post([&] { ++runs; });
  EXPECT_EQ(MainThread::Drain(), 2u);
  EXPECT_EQ(runs, 2);
}

// Debug builds stop a "main thread only" call from another thread with a message naming it; the
// main thread itself passes. (Release builds compile the check away.)
TEST(MainThreadCheckDeathTest, DebugBuildsStopACallFromAnotherThread) {
#ifdef NDEBUG
  GTEST_SKIP() << "the check is compiled out of release builds";
#else
  // This style starts the test program afresh for the child process instead of only forking it,
  // which suits a statement that creates a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        MainThread::Bind();
        PLAT_MAIN_THREAD_ONLY("Thing::Call");
        std::thread([] { PLAT_MAIN_THREAD_ONLY("Thing::Call"); }).join();
      },
      "Thing::Call is main thread only and was called from another thread: post the call");
#endif
}

TEST(LifetimeTest, HandleEmptiesWhenObjectEndsAndComparesToNull) {
  struct Obj {
    Lifetime life;
    int v = 7;
  };
  auto o = std::make_unique<Obj>();
  Weak<Obj> h(o.get(), o->life.Token());
  // Copies follow the same lifetime, so one End empties both handles.
  Weak<Obj> copy = h;
  ASSERT_TRUE(h);
  EXPECT_EQ(h->v, 7);
  // Ends the lifetime while the memory still exists: from here the handle counts as empty, and
  // access throws instead of reaching the object.
  o->life.End();
  EXPECT_FALSE(h);
  EXPECT_TRUE(h.Destroyed());
  EXPECT_TRUE(copy == nullptr);
  EXPECT_THROW(h->v, DestroyedObjectError);
  o.reset();  // memory gone: the handle still answers safely
  EXPECT_FALSE(copy);
  // A handle that never pointed anywhere is empty but not destroyed, so the two cases can be told
  // apart. Using it throws the same error all the same.
  EXPECT_FALSE(Weak<Obj>().Destroyed());
  EXPECT_THROW(*Weak<Obj>(), DestroyedObjectError);
}
