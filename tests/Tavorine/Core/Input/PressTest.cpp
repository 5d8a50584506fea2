// Presses, moves and releases of one pointer, and the touch-count history.
#include "InputTestSupport.h"

namespace {

using inputtest::InputTest;
using inputtest::Log;

using Press = InputTest;

TEST_F(Press, OnTheWorldItRaisesTheEveryPressAnd2DCallbacks) {
  Touch(100.7f, 200.2f);  // pixels are truncated
  EXPECT_EQ(Take(), (Log{"2d.begin 100,200", "every.begin 100,200"}));
  Touch(110.9f, 200);  // 10 px from the last point: not moving yet
  Touch(100, 210);
  EXPECT_EQ(Take(), Log{});
  Touch(111, 200);  // 11 px
  EXPECT_EQ(Take(), (Log{"2d.move 111,200", "every.move 111,200"}));
  Touch(112, 200);  // moving now: every change counts
  Touch(112, 200);  // no change: nothing
  EXPECT_EQ(Take(), (Log{"2d.move 112,200", "every.move 112,200"}));
  Lift();
  EXPECT_EQ(Take(), (Log{"2d.end 112,200", "every.end 112,200"}));
  Lift();
  EXPECT_EQ(Take(), Log{});
}

TEST_F(Press, OnTheInterfaceItRaisesOnlyTheEveryPressBegin) {
  Rect("Button", root, 0, 0, 100, 100);
  Touch(50, 50);
  EXPECT_EQ(Take(), (Log{"every.begin 50,50"}));
  // No press is in progress: its moves raise only the every-press callbacks, its end nothing.
  Touch(80, 80);
  EXPECT_EQ(Take(), (Log{"every.move 80,80"}));
  Lift();
  EXPECT_EQ(Take(), Log{});
}

TEST_F(Press, MoveThresholdTable) {
  struct Case {
    float dx, dy;
    bool moves;
  };
  const Case cases[] = {{10, 0, false}, {0, 10, false}, {-10, -10, false}, {10.9f, 0, false},
                        {11, 0, true},  {0, -11, true}, {-11, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    Touch(300, 300);
    Touch(300 + c.dx, 300 + c.dy);
    Lift();
    Log l = Take();
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0], "2d.begin 300,300");
    EXPECT_EQ(l.size() == 6, c.moves);
  }
}

TEST_F(Press, OffTheScreenNothingBegins) {
  Touch(801, 10);
  Lift();
  EXPECT_EQ(Take(), Log{});
  // -0.5 truncates to 0, on the screen; the catcher, which starts at pixel 0, did not get it.
  Touch(-0.5f, 10);
  EXPECT_EQ(Take(), (Log{"every.begin 0,10"}));
}

// A press in progress ends at its release, or once three passes in a row saw no touch (mouse
// input has none), whichever comes first.
TEST_F(Press, ThreePassesWithoutTouchesEndAPressInProgress) {
  for (int held : {1, 2}) {
    SCOPED_TRACE(held);
    Touch(10, 10);
    Lift();
    Take();
    MouseFrame(20, 20, true);  // history 0, 1, 1
    for (int i = 1; i < held; ++i) MouseFrame(20, 20, true);
    MouseFrame(20, 20, false);
    const Log want = held == 1 ? Log{"2d.begin 20,20", "every.begin 20,20", "2d.end 20,20", "every.end 20,20"}
                               : Log{"2d.begin 20,20", "every.begin 20,20"};
    EXPECT_EQ(Take(), want);
  }
}

// The module's pass may run before the event system's own update in a frame: it has the
// frame's interface events delivered first.
class Driver : public plat::Behaviour {
  PLAT_COMPONENT(Driver, plat::Behaviour, "Tests.InputDriver")
 public:
  Driver() = default;
  Driver(const Driver& o) : plat::Behaviour(o) {}
  Tavorine::InputManager* mgr = nullptr;
  void Update() override { mgr->Update(); }
};

TEST_F(Press, TheCatchersPressIsKnownInTheSameFrame) {
  plat::PlayerLoop::Reset();  // a fresh scene: the driver updates before the event system
  plat::GameObject::Create("Driver")->AddComponent<Driver>()->mgr = mgr.get();
  plat::GameObject::Create("EventSystem")->AddComponent<plat::EventSystem>();
  root = plat::GameObject::Create("UIRoot");
  root->AddComponent<plat::Canvas>();
  Rect("InputBg", root, 0, 0, 800, 600)->AddComponent<Tavorine::InputHandler>();
  script->PushTouches({{0, {5, 5}}});
  plat::PlayerLoop::Step(0.02f);
  EXPECT_EQ(Take(), (Log{"2d.begin 5,5", "every.begin 5,5"}));
}

}  // namespace
