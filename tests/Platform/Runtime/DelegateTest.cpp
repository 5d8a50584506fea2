/*
 * Checks callbacks that can be compared, and lists of them that can change while they are being
 * fired. Identity comes first, since list removal and the conversions through Value depend on two
 * callbacks comparing equal. The list tests then fire, change the list from inside an entry and
 * fire again to see what remained. Most entries append a name and the argument to one shared log,
 * so a single comparison checks both which entries ran and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures.h"
#include "Support/AllocationCounter.h"

using namespace plat;

namespace {

// Shared by all tests here; the fixture empties it before each one, and tests that fire twice
// clear it in between.
std::vector<std::string> calls;
void Alpha(int x) { calls.push_back("alpha" + std::to_string(x)); }
void Beta(int x) { calls.push_back("beta" + std::to_string(x)); }

// On and Other have the same signature, so only the method can tell their bindings apart. Other
// does nothing, which also makes it usable where logging a string would allocate.
struct Listener {
  std::string tag;
  void On(int x) { calls.push_back(tag + std::to_string(x)); }
  void Other(int) {}
};

struct DelegateTest : ::testing::Test {
  void SetUp() override { calls.clear(); }
};

}  // namespace

// Functions compare by address and bound methods by object and method together. A lambda gets a
// new identity each time it is wrapped, and only copies of that delegate share it.
TEST_F(DelegateTest, Identity) {
  Listener a{"a"}, b{"b"};
  using D = Delegate<void(int)>;
  EXPECT_EQ(D(&Alpha), D(&Alpha));
  EXPECT_NE(D(&Alpha), D(&Beta));
  EXPECT_EQ(D::Bind(&a, &Listener::On), D::Bind(&a, &Listener::On));
  EXPECT_NE(D::Bind(&a, &Listener::On), D::Bind(&b, &Listener::On));
  EXPECT_NE(D::Bind(&a, &Listener::On), D::Bind(&a, &Listener::Other));
  auto f = [](int) {};
  D l1 = f, l2 = f;
  D copy = l1;
  EXPECT_EQ(copy, l1);
  EXPECT_NE(l1, l2);  // separate lambdas are separate callbacks
  // Default and null delegates are the same empty value; calling one throws instead of doing
  // nothing.
  EXPECT_EQ(D(), D(nullptr));
  EXPECT_NE(D(), l1);
  EXPECT_THROW(D()(1), InvalidOperationError);
  EXPECT_EQ(D::Bind(&a, &Listener::On).Target(), &a);
}

TEST_F(DelegateTest, ListCallsInOrderAndRemovesTheLastEqualEntry) {
  Listener a{"a"};
  DelegateList<void(int)> list;
  list += &Alpha;
  list += Delegate<void(int)>::Bind(&a, &Listener::On);
  list += &Alpha;
  list += nullptr;  // ignored
  EXPECT_EQ(list.size(), 3u);
  list(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"alpha1", "a1", "alpha1"}));

  // Alpha is in the list twice and one call takes out one entry. Had the first one gone, the next
  // firing would log a2 before alpha2.
  EXPECT_TRUE(list.Remove(&Alpha));
  EXPECT_EQ(list.size(), 2u);
  calls.clear();
  list(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"alpha2", "a2"}));  // the last one went
  EXPECT_TRUE(list.Remove(Delegate<void(int)>::Bind(&a, &Listener::On)));
  EXPECT_FALSE(list.Remove(&Beta));
  EXPECT_EQ(list.size(), 1u);
}

TEST_F(DelegateTest, FiringRunsTheEntriesAsTheyStoodWhenItStarted) {
  DelegateList<void(int)> list;
  // Declared empty so that the lambda can capture them by reference; when the list fires, both
  // hold their final values and can be found for removal.
  Delegate<void(int)> self, gamma;
  self = [&](int x) {
    calls.push_back("self" + std::to_string(x));
    list.Remove(self);   // removes itself: the next entry still runs
    list.Add(&Beta);     // counts from the next firing
    list.Remove(gamma);  // still runs in this firing
  };
  gamma = [](int x) { calls.push_back("gamma" + std::to_string(x)); };
  list += self;
  list += &Alpha;
  list += gamma;
  list(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"self1", "alpha1", "gamma1"}));
  calls.clear();
  // The first firing left Alpha and Beta, so this one shows the delayed effect of all three
  // changes.
  list(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"alpha2", "beta2"}));
}

// The list starts as Alpha, drop, Beta, Alpha. The first firing removes the last Alpha but still
// runs it; the second removes the remaining one after it has already run.
TEST_F(DelegateTest, RemovalDuringFiringTakesTheLastEqualEntry) {
  DelegateList<void(int)> list;
  Delegate<void(int)> drop = [&](int) { list.Remove(&Alpha); };
  list += &Alpha;
  list += drop;
  list += &Beta;
  list += &Alpha;
  list(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"alpha1", "beta1", "alpha1"}));
  calls.clear();
  list(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"alpha2", "beta2"}));  // the later Alpha went, then the first
  EXPECT_FALSE(list.Contains(&Alpha));
}

// list(1) logs 1, then fires list(0), which logs 0 and -0 and returns 100, so 1000 is logged. The
// outer firing then goes on to its second entry, logs -1 and returns 101.
TEST_F(DelegateTest, NestedFiring) {
  DelegateList<int(int)> list;
  std::vector<int> seen;
  list += [&](int x) {
    seen.push_back(x);
    if (x > 0) seen.push_back(10 * list(x - 1));  // the inner firing returns the last entry's result
    return x;
  };
  list += [&](int x) {
    seen.push_back(-x);
    return 100 + x;
  };
  EXPECT_EQ(list(1), 101);
  EXPECT_EQ(seen, (std::vector<int>{1, 0, 0, 1000, -1}));
}

// A throw skips the later entries and reaches the caller, and the list must be usable afterwards.
// Alpha was removed before the throw, so thrower and Beta are left.
TEST_F(DelegateTest, AnEntryThatThrowsLeavesTheFiringAndTheListAsItWas) {
  DelegateList<void(int)> list;
  Delegate<void(int)> thrower = [&](int x) {
    calls.push_back("throw" + std::to_string(x));
    list.Remove(&Alpha);  // a change made before the throw stays
    if (x == 1) throw InvalidOperationError("entry failed");
  };
  list += &Alpha;
  list += thrower;
  list += &Beta;
  EXPECT_THROW(list(1), InvalidOperationError);
  EXPECT_EQ(calls, (std::vector<std::string>{"alpha1", "throw1"}));
  calls.clear();
  list(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"throw2", "beta2"}));
  EXPECT_EQ(list.size(), 2u);
}

TEST_F(DelegateTest, FiringASteadyListAllocatesNothing) {
  Listener a{"a"};
  int sum = 0;
  DelegateList<void(int)> list;
  list += Delegate<void(int)>::Bind(&a, &Listener::Other);
  list += [&](int x) {
    sum += x;
    if (x > 0) list(0);  // nested
  };
  list += [&sum](int x) { sum -= 2 * x; };
  // A first firing outside the count lets any one-time setup happen before the allocations are
  // measured.
  list(1);
  testsupport::StartCountingAllocations();
  for (int i = 0; i < 100; ++i) list(1);
  EXPECT_EQ(testsupport::StopCountingAllocations(), 0);
  // Each list(1) adds 1 and takes away 2, and its nested list(0) changes nothing, so 101 firings
  // give -101.
  EXPECT_EQ(sum, -101);
}

TEST_F(DelegateTest, CallbacksInValues) {
  Listener a{"a"};
  auto d = Delegate<void(int)>::Bind(&a, &Listener::On);
  Value v = d;
  EXPECT_EQ(v.Kind(), ValueKind::Callback);
  EXPECT_EQ(v.Cast<Delegate<void(int)>>(), d);  // the same callback comes back
  EXPECT_EQ(v, Value(Delegate<void(int)>::Bind(&a, &Listener::On)));
  // Arguments are converted to the parameter types: the string "7" arrives as the int 7. Too few
  // arguments throw.
  v.CallbackCore()->DynamicInvoke(std::vector<Value>{"7"});
  EXPECT_EQ(calls, (std::vector<std::string>{"a7"}));
  EXPECT_THROW(v.CallbackCore()->DynamicInvoke({}), MissingMemberError);
  // Cast accepts only the signature that was stored, unlike As below, which builds an adapter.
  EXPECT_THROW(v.Cast<Delegate<void(std::string)>>(), InvalidCastError);

  // A script-side callback: Values in, Value out, adapted to a typed one with the same identity.
  int seen = 0;
  Delegate<DynamicCallback> dyn = [&](std::span<const Value> args) {
    seen = args[0].As<int>();
    // Two arguments give 20, which the adapter turns into the int result of the typed callback.
    return Value(args.size() * 10);
  };
  Value dv = dyn;
  auto typed = dv.As<Delegate<int(int, std::string)>>();
  EXPECT_EQ(typed(4, "x"), 20);
  EXPECT_EQ(seen, 4);
  // Each As call converts anew, yet the results compare equal; the removal below depends on it.
  EXPECT_EQ(typed, dv.As<Delegate<int(int, std::string)>>());
  DelegateList<int(int, std::string)> list;
  list += typed;
  EXPECT_TRUE(list.Remove(dv.As<Delegate<int(int, std::string)>>()));
  Delegate<DynamicCallback> other = [](std::span<const Value>) { return Value(); };
  EXPECT_NE(typed, Value(other).As<Delegate<int(int, std::string)>>());
}

TEST_F(DelegateTest, ScriptCallbacksKeepTheirIdentityThroughConversion) {
  // A script hands the same function over twice: two callback objects with one identity.
  using Dyn = Delegate<DynamicCallback>;
  // Only its address is used, as half of the key; the number beside it separates callbacks that
  // share the address.
  int fn = 0;  // stands for the script function
  auto body = [](std::span<const Value> args) {
    calls.push_back("script" + args[0].As<std::string>());
    return Value();
  };
  Value first = Dyn::WithKey(body, DelegateKey::Of(&fn, 1));
  Value second = Dyn::WithKey(body, DelegateKey::Of(&fn, 1));
  Value elsewhere = Dyn::WithKey(body, DelegateKey::Of(&fn, 2));
  // Makes sure these are two distinct objects, so the equality below can come only from the key.
  ASSERT_NE(first.CallbackCore(), second.CallbackCore());
  using D = Delegate<void(int)>;
  EXPECT_EQ(first.As<D>(), second.As<D>());
  EXPECT_NE(first.As<D>(), elsewhere.As<D>());

  DelegateList<void(int)> list;
  list += first.As<D>();
  list += &Alpha;
  // Removes the entry added through first by means of second. The script body therefore never
  // runs, and the log holds alpha3 alone.
  EXPECT_TRUE(list.Remove(second.As<D>()));
  EXPECT_FALSE(list.Remove(elsewhere.As<D>()));
  list(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"alpha3"}));
  // An adapter converted again keeps the same identity.
  EXPECT_EQ(Value(first.As<D>()).As<Delegate<void(double)>>(), second.As<Delegate<void(double)>>());
}
