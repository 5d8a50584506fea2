/*
 * Drives the module registry through its whole life and checks what each pass does. A test gets a
 * manager, registers plug-ins that hold modules, then calls the passes by hand in the order Init,
 * AfterInit, Update, LateUpdate, BeforeShut, Shut, leaving out those it does not need. Modules
 * append "name.Pass" to a trace shared by the test, so call order and skipped modules can be
 * compared as a list. Completion travels upwards from module to plug-in to manager, and the lookup
 * tests check how keys map to modules while this state changes. The last test checks the manager's
 * wall clock separately.
 */
#include <chrono>
#include <ctime>
#include <stdexcept>

#include <gmock/gmock.h>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/Errors.h"
#include "Tavorine/Core/RegistryFixture.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using Tavorine::IModule;
using Tavorine::PluginManager;

// Virtual inheritance lets one class implement several such interfaces around a single shared
// IModule base.
class ITestService : public virtual IModule {
  // The string is the registry key that ModuleKey returns, so changing it also changes what a
  // lookup by text finds.
  PLAT_INTERFACE(ITestService, "CoreTests.ITestService")
 public:
  virtual int Answer() = 0;
};
class TestService : public Tavorine::Module, public ITestService {
 public:
  int Answer() override { return 42; }
};
// No class here implements this interface, which makes it fit both for the lookup that finds
// nothing and for the entry of the wrong type.
class IOtherService : public virtual IModule {
  PLAT_INTERFACE(IOtherService, "CoreTests.IOtherService")
};

using RegistryLifecycle = RegistryTest;

// A pass walks the plug-ins in registration order and the modules of a plug-in in list order, so a
// and b of P1 come before c of P2 in each group of the trace.
TEST_F(RegistryLifecycle, PassesRunInRegistrationOrderAndSynchronousSetUpFinishesInsideInit) {
  auto pm = Manager();
  pm->Registered(std::make_shared<ListPlugin>(
      "P1", std::vector<std::pair<std::string, std::shared_ptr<IModule>>>{
                {"a", std::make_shared<TraceModule>("a", trace)}, {"b", std::make_shared<TraceModule>("b", trace)}}));
  pm->Registered(std::make_shared<ListPlugin>(
      "P2", std::vector<std::pair<std::string, std::shared_ptr<IModule>>>{{"c", std::make_shared<TraceModule>("c", trace)}}));
  bool done = false;
  pm->BeforeInit();
  pm->Init();
  // The callback runs before this call returns, which is why "complete" stands between "c.Init"
  // and "a.AfterInit" in the trace.
  pm->WaitInitAsync([&] {
    done = true;
    trace.push_back("complete");
  });
  EXPECT_TRUE(done);  // everything completed inside Init; the callback added later fires at once
  pm->AfterInit();
  pm->Update();
  pm->LateUpdate();
  pm->BeforeShut();
  pm->Shut();
  EXPECT_THAT(trace, ElementsAre("a.BeforeInit", "b.BeforeInit", "c.BeforeInit", "a.Init", "b.Init", "c.Init",
                                 "complete", "a.AfterInit", "b.AfterInit", "c.AfterInit", "a.Update", "b.Update",
                                 "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "a.BeforeShut",
                                 "b.BeforeShut", "c.BeforeShut", "a.Shut", "b.Shut", "c.Shut"));
  // Shut takes away the current manager and empties its lookup, even though the test still owns
  // the object through pm.
  EXPECT_EQ(PluginManager::Current(), nullptr);
  EXPECT_EQ(pm->FindModule("a"), nullptr);
}

TEST_F(RegistryLifecycle, FramePassesReachOnlyCompletedModulesAlsoBeforeAfterInit) {
  auto pm = Manager();
  // With the third argument set to true the module stays incomplete after Init until the test
  // calls Complete, which imitates asynchronous set-up.
  auto slow = std::make_shared<TraceModule>("slow", trace, true);
  auto fast = std::make_shared<TraceModule>("fast", trace);
  pm->Registered(std::make_shared<ListPlugin>(
      "P", std::vector<std::pair<std::string, std::shared_ptr<IModule>>>{{"slow", slow}, {"fast", fast}}));
  int completions = 0;
  pm->Init();
  pm->WaitInitAsync([&] { ++completions; });
  trace.clear();
  // The module "slow" comes first in the list but is passed over, while "fast" already gets its
  // update although the manager itself is not initialised.
  pm->Update();
  EXPECT_THAT(trace, ElementsAre("fast.Update"));
  EXPECT_FALSE(pm->Initialized());
  EXPECT_EQ(completions, 0);

  // Completion runs up synchronously: the last waiting module completes the plug-in, that
  // completes the manager, and the waiting callback has run once when this call returns.
  slow->Complete();
  EXPECT_TRUE(pm->Initialized());
  EXPECT_EQ(completions, 1);
  trace.clear();
  pm->Update();
  EXPECT_THAT(trace, ElementsAre("slow.Update", "fast.Update"));
  // Shut marks modules uninitialised; BeforeShut reaches them whatever their state.
  pm->BeforeShut();
  EXPECT_TRUE(slow->Initialized());
}

// Plug-in B can be complete while A still waits, but the manager needs both. Frame passes look at
// the state of the single module, so "ok" is updated although the manager may stay uninitialised
// for good.
TEST_F(RegistryLifecycle, ModuleThatNeverCompletesHoldsBackTheManagerOnly) {
  auto pm = Manager();
  auto stuck = std::make_shared<TraceModule>("stuck", trace, true);
  auto ok = std::make_shared<TraceModule>("ok", trace);
  pm->Registered(std::make_shared<ListPlugin>(
      "A", std::vector<std::pair<std::string, std::shared_ptr<IModule>>>{{"stuck", stuck}}));
  auto b = std::make_shared<ListPlugin>("B", std::vector<std::pair<std::string, std::shared_ptr<IModule>>>{{"ok", ok}});
  pm->Registered(b);
  pm->Init();
  EXPECT_TRUE(b->Initialized());
  EXPECT_FALSE(pm->Initialized());
  trace.clear();
  pm->Update();
  EXPECT_THAT(trace, ElementsAre("ok.Update"));
}

// A plug-in counts completion signals and compares the number with its module count, without
// noting which module sent them. Here that count is 2, so two signals from one module are enough.
TEST_F(RegistryLifecycle, CompletionIsCountedByFirings) {
  auto pm = Manager();
  auto twice = std::make_shared<TraceModule>("twice", trace, true);
  auto pending = std::make_shared<TraceModule>("pending", trace, true);
  auto p = std::make_shared<ListPlugin>(
      "P", std::vector<std::pair<std::string, std::shared_ptr<IModule>>>{{"twice", twice}, {"pending", pending}});
  pm->Registered(p);
  pm->Init();
  std::vector<std::string> warnings;
  plat::Console::SetEcho(false);
  // The console is global state, so the old filter is kept and put back below. The hook must also
  // be removed before the test ends, because it captures the local list of warnings by reference.
  const plat::LogType filter = plat::Console::Filter();
  plat::Console::SetFilter(plat::LogType::Log);
  const int hook = plat::Console::AddHook([&](std::string_view m, std::string_view, plat::LogType t) {
    if (t == plat::LogType::Warning) warnings.emplace_back(m);
  });
  // First signal, 1 of 2: the plug-in keeps waiting.
  twice->Complete();
  EXPECT_FALSE(p->Initialized());
  twice->Complete();  // the second firing counts as the other module's
  plat::Console::RemoveHook(hook);
  plat::Console::SetFilter(filter);
  plat::Console::SetEcho(true);
  EXPECT_THAT(warnings, ElementsAre(::testing::HasSubstr("completed more than once")));
  EXPECT_TRUE(p->Initialized());
  EXPECT_FALSE(pending->Initialized());
  EXPECT_TRUE(pm->Initialized());
  pending->Complete();  // one too many: the count passes the size and nothing fires again
  EXPECT_TRUE(p->Initialized());
}

// A manager without plug-ins stays uninitialised after Init and its waiting callback does not
// fire, whereas a plug-in without modules counts as complete at once. Code that waits for the
// manager therefore needs at least one registered plug-in.
TEST_F(RegistryLifecycle, EmptyPluginCompletesInsideInitAndEmptyManagerNever) {
  auto pm = Manager();
  int fired = 0;
  pm->WaitInitAsync([&] { ++fired; });
  pm->Init();
  EXPECT_FALSE(pm->Initialized());
  EXPECT_EQ(fired, 0);
  DropManager();

  pm = Manager();
  auto empty = std::make_shared<ListPlugin>("Empty");
  pm->Registered(empty);
  pm->Init();
  EXPECT_TRUE(empty->Initialized());
  int late = 0;
  empty->WaitInitAsync([&] { ++late; });
  EXPECT_EQ(late, 1);
}

// A callback added to a completed module runs at once and is also kept, so it runs again at each
// later Complete: the count goes 1, 2, 3. Callbacks have to tolerate being called more than once.
TEST_F(RegistryLifecycle, WaitInitAsyncOnCompletedModuleFiresNowAndAgainLater) {
  auto m = std::make_shared<TraceModule>("m", trace);
  m->Init();
  int fired = 0;
  m->WaitInitAsync([&] { ++fired; });
  EXPECT_EQ(fired, 1);
  m->Complete();
  EXPECT_EQ(fired, 2);
  m->Shut();
  EXPECT_FALSE(m->Initialized());
  m->Complete();  // the callbacks survive Shut
  EXPECT_EQ(fired, 3);
}

TEST_F(RegistryLifecycle, ModuleAddedDuringAPassIsReachedInTheSamePass) {
  auto pm = Manager();
  auto p = std::make_shared<ListPlugin>("P");
  pm->Registered(p);
  auto first = std::make_shared<TraceModule>("first", trace);
  auto added = std::make_shared<TraceModule>("added", trace);
  // The hook adds to the very list that Init is walking. The walk must therefore survive growth
  // and may not fix its end beforehand, or "added" would miss its Init.
  first->onInit = [&] { p->AddModule("added", added); };
  p->AddModule("first", first);
  pm->Init();
  EXPECT_THAT(trace, ElementsAre("first.Init", "added.Init"));
  EXPECT_TRUE(pm->Initialized());  // the count compares with the size at each firing
}

// An exception leaves Update directly, so modules after the throwing one are not reached, not even
// those of the next plug-in. No position is remembered: the next call begins with the first module
// again.
TEST_F(RegistryLifecycle, ThrowingModuleEndsThePassAndTheNextPassStartsAgain) {
  auto pm = Manager();
  auto a = std::make_shared<TraceModule>("a", trace);
  auto bad = std::make_shared<TraceModule>("bad", trace);
  auto c = std::make_shared<TraceModule>("c", trace);
  bad->onUpdate = [] { throw std::runtime_error("boom"); };
  pm->Registered(std::make_shared<ListPlugin>(
      "P1", std::vector<std::pair<std::string, std::shared_ptr<IModule>>>{{"a", a}, {"bad", bad}}));
  pm->Registered(
      std::make_shared<ListPlugin>("P2", std::vector<std::pair<std::string, std::shared_ptr<IModule>>>{{"c", c}}));
  pm->Init();
  trace.clear();
  EXPECT_THROW(pm->Update(), std::runtime_error);
  EXPECT_THROW(pm->Update(), std::runtime_error);
  // "bad.Update" is in the trace because the module records the call before its hook throws, and
  // "c.Update" is missing from both passes.
  EXPECT_THAT(trace, ElementsAre("a.Update", "bad.Update", "a.Update", "bad.Update"));
}

TEST_F(RegistryLifecycle, ModuleThatRemovesItselfDuringItsUpdateSurvivesTheCall) {
  auto pm = Manager();
  auto p = std::make_shared<ListPlugin>("P");
  pm->Registered(p);
  {
    // The local pointer ends with this block, so the registry's own references are the last ones.
    // RemoveModule then drops them while the module's Update is still on the stack, and something
    // has to keep the object alive until that call returns.
    auto self = std::make_shared<TraceModule>("self", trace);
    self->onUpdate = [&] { p->RemoveModule("self"); };
    p->AddModule("self", self);
  }
  pm->Init();
  pm->Update();  // the module's last owners drop it inside its own Update (ASan checks the rest)
  EXPECT_EQ(p->ModuleCount(), 0u);
  EXPECT_EQ(pm->FindModule("self"), nullptr);
}

// The frame passes hold no reference per call: what a module takes out of the lists during a
// pass (its plug-in included, with its last owner) lives until the pass ends, and no longer.
TEST_F(RegistryLifecycle, WhatAPassTakesOutLivesUntilThePassEnds) {
  auto pm = Manager();
  auto other = std::make_shared<TraceModule>("other", trace);
  pm->Registered(std::make_shared<ListPlugin>(
      "Q", std::vector<std::pair<std::string, std::shared_ptr<IModule>>>{{"other", other}}));
  // Weak pointers watch the lifetimes without extending them.
  std::weak_ptr<ListPlugin> plugin;
  std::weak_ptr<IModule> self, next;
  {
    auto p = std::make_shared<ListPlugin>("P");
    pm->Registered(p);
    auto s = std::make_shared<TraceModule>("self", trace);
    auto n = std::make_shared<TraceModule>("next", trace);
    // The hook reaches the plug-in through a weak pointer. A strong one, stored in a module that
    // the plug-in owns, would form a cycle and keep both alive.
    s->onUpdate = [&] {
      plugin.lock()->RemoveModule("next");
      pm->UnRegistered(plugin.lock());  // drops the plug-in's last owner, and its modules'
      trace.push_back(next.expired() || plugin.expired() ? "gone too early" : "still alive");
    };
    p->AddModule("self", s);
    p->AddModule("next", n);
    // The weak pointers must be set before the block ends, because afterwards the registry is the
    // sole owner of plug-in and modules.
    plugin = p, self = s, next = n;
  }
  pm->Init();
  trace.clear();
  pm->Update();
  // There is no "next.Update" in the trace: the module was taken out before the walk came to it,
  // although its object still existed.
  EXPECT_THAT(trace, ElementsAre("other.Update", "self.Update", "still alive"));
  // The references kept for the pass are released by the time Update returns, not at some later
  // pass.
  EXPECT_TRUE(plugin.expired());
  EXPECT_TRUE(self.expired());
  EXPECT_TRUE(next.expired());
  trace.clear();
  pm->Update();
  pm->LateUpdate();
  EXPECT_THAT(trace, ElementsAre("other.Update", "other.LateUpdate"));
}

TEST_F(RegistryLifecycle, ThrowingShutStillEmptiesTheRegistry) {
  auto pm = Manager();
  auto bad = std::make_shared<TraceModule>("bad", trace);
  bad->onShut = [] { throw std::runtime_error("shut failed"); };
  pm->Registered(
      std::make_shared<ListPlugin>("P", std::vector<std::pair<std::string, std::shared_ptr<IModule>>>{{"bad", bad}}));
  // The exception still reaches the caller, yet the manager is no longer current and its lookup is
  // empty. A caller that catches it can start over with a new manager.
  EXPECT_THROW(pm->Shut(), std::runtime_error);
  EXPECT_EQ(PluginManager::Current(), nullptr);
  EXPECT_EQ(pm->FindModule("bad"), nullptr);
  // A new framework start gets a clean manager, so "P" can be registered again.
  EXPECT_NO_THROW(Manager()->Registered(std::make_shared<ListPlugin>("P")));
}

TEST_F(RegistryLifecycle, LateCompletionAfterShutDownIsHarmless) {
  // The test's own reference keeps the module alive beyond its plug-in and manager.
  std::shared_ptr<TraceModule> slow = std::make_shared<TraceModule>("slow", trace, true);
  {
    auto pm = Manager();
    pm->Registered(
        std::make_shared<ListPlugin>("P", std::vector<std::pair<std::string, std::shared_ptr<IModule>>>{{"slow", slow}}));
    pm->Init();
    pm->BeforeShut();
    pm->Shut();
  }
  // Callbacks survive Shut, so whatever was attached to the module during Init must cope with the
  // destruction of its owner.
  slow->Complete();  // its plug-in and manager are gone
  EXPECT_TRUE(slow->Initialized());
}

using RegistryLookup = RegistryTest;

TEST_F(RegistryLookup, FindModuleByInterfaceKey) {
  auto pm = Manager();
  EXPECT_EQ(Tavorine::ModuleKey<ITestService>(), "CoreTests.ITestService");
  auto p = std::make_shared<ListPlugin>("P");
  pm->Registered(p);
  // The typed call stores the module under the interface's key, which is why the typed lookup and
  // the lookup by text below both find it.
  p->AddModule<ITestService>(std::make_shared<TestService>());
  ASSERT_NE(pm->FindModule<ITestService>(), nullptr);
  EXPECT_EQ(pm->FindModule<ITestService>()->Answer(), 42);
  EXPECT_EQ(pm->FindModule<IOtherService>(), nullptr);
  EXPECT_NE(pm->FindModule("CoreTests.ITestService"), nullptr);

  p->AddModule<IOtherService>(std::make_shared<TestService>());  // registered under a key it does not implement
  // An entry of the wrong type throws instead of giving null, so a null result means that the key
  // is absent.
  EXPECT_THROW(pm->FindModule<IOtherService>(), plat::InvalidCastError);

  // Removal through the manager deletes just the lookup entry. The plug-in's own RemoveModule
  // differs in that it also lowers ModuleCount.
  pm->RemoveModule<ITestService>();
  EXPECT_EQ(pm->FindModule<ITestService>(), nullptr);
  EXPECT_EQ(p->ModuleCount(), 2u);  // the plug-in keeps its own entry
}

TEST_F(RegistryLookup, FindModuleAfterShutFindsNothingInTheNewManager) {
  auto pm = Manager();
  auto p = std::make_shared<ListPlugin>("P");
  pm->Registered(p);
  p->AddModule<ITestService>(std::make_shared<TestService>());
  pm->Shut();
  auto fresh = PluginManager::Instance();
  // The old manager is still owned by pm, so the new one cannot occupy the same address and the
  // comparison is meaningful.
  EXPECT_NE(fresh, pm);
  EXPECT_EQ(fresh->FindModule<ITestService>(), nullptr);
}

TEST_F(RegistryLookup, DuplicateNamesAndKeysAreRefusedAndChangeNothing) {
  auto pm = Manager();
  auto a = std::make_shared<ListPlugin>("A");
  auto b = std::make_shared<ListPlugin>("B");
  pm->Registered(a);
  pm->Registered(b);
  auto first = std::make_shared<TraceModule>("first", trace);
  a->AddModule("key", first);
  // Keys are unique across all plug-ins of a manager, not per plug-in. The refusal must come
  // before b stores anything, otherwise b would count 1 module.
  EXPECT_THROW(b->AddModule("key", std::make_shared<TraceModule>("second", trace)), plat::DuplicateKeyError);
  EXPECT_EQ(a->ModuleCount(), 1u);
  EXPECT_EQ(b->ModuleCount(), 0u);
  EXPECT_EQ(pm->FindModule("key"), first);

  int installs = 0;
  // Counts how often its modules are installed. The name "A" is taken, so registration must fail
  // before OnAddModule runs. The counter is a reference because the object itself is a temporary.
  struct Counting : ListPlugin {
    int& n;
    Counting(int& c) : ListPlugin("A"), n(c) {}
    void OnAddModule() override { ++n; }
  };
  EXPECT_THROW(pm->Registered(std::make_shared<Counting>(installs)), plat::DuplicateKeyError);
  EXPECT_EQ(installs, 0);
  EXPECT_EQ(pm->FindModule("key"), first);
}

// Unregistering takes the modules out of the plug-in and the lookup but calls neither BeforeShut
// nor Shut on them. The module stays initialised, and whoever still holds it must shut it down if
// that is needed.
TEST_F(RegistryLookup, UnregisterRemovesKeysWithoutShuttingModulesDown) {
  auto pm = Manager();
  auto m = std::make_shared<TraceModule>("m", trace);
  auto p = std::make_shared<ListPlugin>("P", std::vector<std::pair<std::string, std::shared_ptr<IModule>>>{{"m", m}});
  pm->Registered(p);
  pm->Init();
  pm->UnRegistered(p);
  EXPECT_EQ(pm->FindModule("m"), nullptr);
  EXPECT_EQ(p->ModuleCount(), 0u);
  EXPECT_TRUE(m->Initialized());
  EXPECT_THAT(trace, ElementsAre("m.Init"));
  pm->UnRegistered(p);  // absent: nothing
  EXPECT_NO_THROW(pm->Registered(std::make_shared<ListPlugin>("P")));
}

TEST_F(RegistryLookup, ModuleKeepsTheManagerItWasMadeWith) {
  auto first = Manager();
  // Opens up the weak pointer to the manager that the module base receives on construction.
  struct Probe : Tavorine::Module {
    std::shared_ptr<Tavorine::IPluginManager> Held() const { return pluginManager_.lock(); }
  };
  auto probe = std::make_shared<Probe>();
  EXPECT_EQ(probe->Held(), first);
  first->Shut();
  // Shut alone leaves the manager alive through the test's pointer. Once that is reset too, the
  // failed lock shows that a module does not own its manager.
  first.reset();
  EXPECT_EQ(probe->Held(), nullptr);  // the old manager is gone; a new one is not adopted
}

TEST(RegistryClock, WallClockIsLocalTicksInMilliseconds) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  // The field tm_gmtoff holds the local distance from UTC in seconds, daylight saving included, so
  // it is multiplied by 1000 below. At UTC+1 it adds 3,600,000 ms.
  std::tm local{};
  localtime_r(&t, &local);
  const std::int64_t unixMs = duration_cast<milliseconds>(now.time_since_epoch()).count();
  const std::int64_t expected = 62'135'596'800'000 + unixMs + std::int64_t(local.tm_gmtoff) * 1000;
  // The two clocks are read at different moments, so a difference of up to two seconds is
  // accepted.
  EXPECT_NEAR(double(PluginManager::WallClockMilliseconds()), double(expected), 2000.0);
}

}  // namespace
}  // namespace coretest
