// Callback lists with identity, firing order and changes while firing; registration.
#include <stdexcept>

#include "Platform/Runtime/ClassFactory.h"
#include "Tavorine/Core/Plugin/Plugin.h"
#include "InputTestSupport.h"

namespace {

using inputtest::InputTest;
using inputtest::Log;
using Tavorine::TouchEvent;

// Adds callbacks of its own beside those of InputTest, which stay registered and write to log; the
// tests here mostly compare seen.
class Callbacks : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    mgr->RemoveTouchEvent(nullptr, nullptr, nullptr);  // no effect
  }
  // A full press and release on the world. Take() throws away what the fixture's own callbacks
  // logged, so that only seen tells the test what ran.
  void Begin(int x = 300, int y = 300) {
    Touch(static_cast<float>(x), static_cast<float>(y));
    Lift();
    Take();
  }
  Log seen;
};

// A target for TouchEvent::Bind. Delegates bound to the same Listener and method compare equal
// even when built separately, which lambdas cannot offer.
struct Listener {
  Log* log;
  std::string tag;
  void On(int, int) { log->push_back(tag); }
};

TEST_F(Callbacks, RemoveTakesOutTheLastEqualEntry) {
  Listener a{&seen, "a"}, b{&seen, "b"};
  const TouchEvent ea = TouchEvent::Bind(&a, &Listener::On), eb = TouchEvent::Bind(&b, &Listener::On);
  mgr->AddTouchEvent(ea, nullptr, nullptr);
  mgr->AddTouchEvent(eb, nullptr, nullptr);
  mgr->AddTouchEvent(TouchEvent::Bind(&a, &Listener::On), nullptr, nullptr);  // equal to ea
  Begin();
  EXPECT_EQ(seen, (Log{"a", "b", "a"}));
  seen.clear();
  // The list holds a, b, a; removal searches from the end, so a, b is left. Taking the first match
  // would leave b, a.
  mgr->RemoveTouchEvent(ea, nullptr, nullptr);
  Begin();
  EXPECT_EQ(seen, (Log{"a", "b"}));
  seen.clear();
  mgr->RemoveTouchEvent(TouchEvent::Bind(&b, &Listener::On), nullptr, nullptr);
  mgr->RemoveTouchEvent(eb, nullptr, nullptr);  // none left: nothing
  Begin();
  EXPECT_EQ(seen, (Log{"a"}));
  // A lambda is equal only to its own copies.
  TouchEvent l = [this](int, int) { seen.push_back("l"); };
  mgr->AddTouch2DEvent(l, nullptr, nullptr);
  // The text is the same as that of l, but it is a new lambda with its own identity, so l stays
  // registered.
  mgr->RemoveTouch2DEvent([this](int, int) { seen.push_back("l"); }, nullptr, nullptr);
  seen.clear();
  Begin();
  // The 2D callbacks fire before the every-press ones, so l comes first although it was added
  // last.
  EXPECT_EQ(seen, (Log{"l", "a"}));
  mgr->RemoveTouch2DEvent(l, nullptr, nullptr);
  seen.clear();
  Begin();
  EXPECT_EQ(seen, (Log{"a"}));
}

// A firing works on the list as it stood at its start. During the first press self leaves and late
// joins, yet self, adder, last run. The list is then adder, last, late; with adder removed, the
// second press gives last, late.
TEST_F(Callbacks, ChangesWhileFiringCountFromTheNextFiring) {
  // Declared before it is assigned because the lambda captures it by reference, to pass its own
  // identity to RemoveTouchEvent. It must outlive the presses below.
  TouchEvent self;
  self = [this, &self](int, int) {
    seen.push_back("self");
    mgr->RemoveTouchEvent(self, nullptr, nullptr);
  };
  TouchEvent late = [this](int, int) { seen.push_back("late"); };
  TouchEvent adder = [this, late](int, int) {
    seen.push_back("adder");
    mgr->AddTouchEvent(late, nullptr, nullptr);
  };
  mgr->AddTouchEvent(self, nullptr, nullptr);
  mgr->AddTouchEvent(adder, nullptr, nullptr);
  mgr->AddTouchEvent([this](int, int) { seen.push_back("last"); }, nullptr, nullptr);
  Begin();
  EXPECT_EQ(seen, (Log{"self", "adder", "last"}));
  seen.clear();
  mgr->RemoveTouchEvent(adder, nullptr, nullptr);
  Begin();
  EXPECT_EQ(seen, (Log{"last", "late"}));
}

TEST_F(Callbacks, AThrowingCallbackIsLoggedAndTheRestRun) {
  mgr->AddTouchEvent([](int, int) { throw std::runtime_error("bad listener"); }, nullptr, nullptr);
  mgr->AddTouchEvent([this](int, int) { seen.push_back("after"); }, nullptr, nullptr);
  Touch(300, 300);
  EXPECT_EQ(seen, (Log{"after"}));
  // The exception does not leave Update(): it becomes one console entry, and the release
  // afterwards is handled as usual.
  EXPECT_EQ(Logged(plat::LogType::Exception, "bad listener"), 1);
  Lift();
  EXPECT_EQ(Take(), (Log{"2d.begin 300,300", "every.begin 300,300", "2d.end 300,300", "every.end 300,300"}));
}

TEST_F(Callbacks, SettersReplaceTheZoomAnd3DCallbacks) {
  // Replaces both zoom callbacks at once. The null step callback is allowed: the second frame
  // widens the pinch from 100 to 200 pixels and raises nothing.
  mgr->SetTouchZoomEvent([this](int, int) { seen.push_back("second"); }, nullptr);
  Frame({{0, {100, 100}}, {1, {200, 100}}});
  Frame({{0, {100, 100}}, {1, {300, 100}}});
  EXPECT_EQ(seen, (Log{"second"}));
  EXPECT_EQ(Take(), Log{});
}

// Builds a second manager through the class factory, apart from the fixture's mgr, and registers
// it under its interface, where CoreUtils finds the same object.
TEST_F(Callbacks, TheModuleIsCreatedByClassNameAndFoundByItsInterface) {
  auto m = plat::ClassFactory::Create<Tavorine::IModule>("", "Tavorine.InputManager");
  ASSERT_TRUE(m);
  auto input = std::dynamic_pointer_cast<Tavorine::IInputManager>(m);
  ASSERT_TRUE(input);
  auto plugin = std::make_shared<Tavorine::Plugin>("Input");
  Tavorine::PluginManager::Instance()->Registered(plugin);
  plugin->AddModule<Tavorine::IInputManager>(m);
  EXPECT_EQ(Tavorine::CoreUtils::inputManager(), input);
  EXPECT_EQ(input->GetTouchCount(), 0);
  // Touch() calls Update() on mgr, not on input, yet input reports the touch as well.
  Touch(1, 1);
  EXPECT_EQ(input->GetTouchCount(), 1);
}

}  // namespace

namespace {

using inputtest::InputTest;
using inputtest::Log;

// What the game-rules module does: calls by name with its own callbacks, and removes them later.
TEST_F(InputTest, ScriptCallbacksAreAddedAndRemovedByName) {
  using Dyn = plat::Delegate<plat::DynamicCallback>;
  Log seen;
  // Only the address of fn matters. Together with the 0 it forms the key by which the delegate is
  // compared, so fn must stay alive while the key is in use.
  int fn = 0;  // stands for the script function: its identity
  auto make = [&] {
    return Dyn::WithKey(
        [&seen](std::span<const plat::Value> a) {
          seen.push_back(std::to_string(a[0].As<int>()) + "," + std::to_string(a[1].As<int>()));
          return plat::Value();
        },
        plat::DelegateKey::Of(&fn, 0));
  };
  const plat::Value self(std::static_pointer_cast<plat::Object>(mgr));
  const plat::Type& t = Tavorine::InputManager::StaticType();
  const Dyn callback = make();
  // Empty values stand for the move and end callbacks, so only the begin callback is registered.
  const std::vector<plat::Value> add{plat::Value(callback), plat::Value(), plat::Value()};
  t.Call(self, "AddTouchEvent", add);
  Touch(7, 8);
  EXPECT_EQ(seen, (Log{"7,8"}));
  Lift();
  const std::vector<plat::Value> remove{plat::Value(callback), plat::Value(), plat::Value()};
  // The dynamic callback has to keep its key when it is converted for the call; otherwise the
  // removal would not find the entry added above.
  t.Call(self, "RemoveTouchEvent", remove);
  seen.clear();
  Touch(7, 8);
  EXPECT_EQ(seen, Log{});
  EXPECT_EQ(t.Call(self, "GetTouchCount", {}).As<int>(), 1);
}

}  // namespace
