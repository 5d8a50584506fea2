// The engine input: scripted frames, touch phases, the primary pointer and once-per-frame reads.
#include <gtest/gtest.h>

#include "Platform/Base/Console.h"
#include "Platform/Input/DesktopInputSource.h"
#include "Platform/Input/Input.h"
#include "Platform/Input/ScriptedInputSource.h"
#include "Platform/Scene/PlayerLoop.h"

namespace {

using namespace plat;
using Finger = ScriptedInputSource::Finger;

// Input and PlayerLoop hold global state, so each test starts from a reset loop with its own
// scripted source and gives both back at the end.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Console::SetEcho(false);
    PlayerLoop::Reset();
    // Input owns the source. The raw pointer is kept for queueing frames and is good only while
    // this source stays installed.
    script = &Input::SetSource(std::make_unique<ScriptedInputSource>());
  }
  void TearDown() override {
    Input::ResetSource();
    PlayerLoop::Reset();
    Console::SetEcho(true);
  }
  // One loop step makes Input read one frame from its source.
  static void Frame() { PlayerLoop::Step(1.0f / 60.0f); }

  ScriptedInputSource* script = nullptr;
};

// The script says only which fingers are down and where; Input works out the phases by comparing
// finger ids with the previous frame.
TEST_F(InputTest, FingerPhasesFollowFromTheFrameBefore) {
  script->PushTouches({{7, {10, 10}}});
  script->PushTouches({{7, {15, 10}}, {3, {100, 100}}});
  script->PushTouches({{7, {15, 10}}, {3, {90, 100}}});
  script->PushTouches({{3, {90, 100}}});
  // With no finger left in this frame, finger 3 ends here, and a further frame would report none.
  script->PushIdle();

  struct Want {
    int id;
    TouchPhase phase;
    Vector2 position, delta;
  };
  // Each row lists the touches in index order. The delta is the position minus the previous one:
  // finger 7 goes from x 10 to 15 and gives 5, finger 3 from 100 to 90 and gives -10.
  const std::vector<std::vector<Want>> frames = {
      {{7, TouchPhase::Began, {10, 10}, {0, 0}}},
      {{7, TouchPhase::Moved, {15, 10}, {5, 0}}, {3, TouchPhase::Began, {100, 100}, {0, 0}}},
      {{7, TouchPhase::Stationary, {15, 10}, {0, 0}}, {3, TouchPhase::Moved, {90, 100}, {-10, 0}}},
      // A lifted finger is reported once more, where it was, and keeps its index.
      {{7, TouchPhase::Ended, {15, 10}, {0, 0}}, {3, TouchPhase::Stationary, {90, 100}, {0, 0}}},
      {{3, TouchPhase::Ended, {90, 100}, {0, 0}}},
      {},
  };
  for (std::size_t f = 0; f < frames.size(); ++f) {
    Frame();
    SCOPED_TRACE("frame " + std::to_string(f));
    ASSERT_EQ(Input::touchCount(), static_cast<int>(frames[f].size()));
    for (std::size_t i = 0; i < frames[f].size(); ++i) {
      const Touch& t = Input::GetTouch(static_cast<int>(i));
      EXPECT_EQ(t.fingerId, frames[f][i].id);
      EXPECT_EQ(t.phase, frames[f][i].phase);
      EXPECT_TRUE(t.position.Equals(frames[f][i].position));
      EXPECT_TRUE(t.deltaPosition.Equals(frames[f][i].delta));
    }
  }
  // The last frame has no touches, so even index 0 is out of range.
  EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
  EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
}

TEST_F(InputTest, AnEmptyQueueHoldsTheLastState) {
  // One queued frame serves three steps. The repeats count as the same finger resting, so the
  // phase turns Stationary and button 0 stays held without a second press.
  script->PushTouches({{1, {5, 6}}});
  Frame();
  Frame();
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

// The primary pointer: the mouse, or the first finger down; pressed and released in one frame each.
TEST_F(InputTest, PrimaryPointerFollowsMouseOrFingers) {
  script->PushMouse({30, 40}, true);                 // 0: mouse press
  script->PushMouse({31, 40}, true);                 // 1: held
  script->PushMouse({31, 40}, false, {0, 2});        // 2: released, wheel
  script->PushTouches({{4, {200, 300}}});            // 3: a finger presses
  script->PushTouches({{4, {200, 300}}, {5, {1, 1}}});  // 4: a second finger: still held
  script->PushTouches({{5, {1, 1}}});                // 5: the first lifts: the second leads
  script->PushTouches({});                           // 6: the second lifts: released there
  // The down and up flags mark changes in `held` between frames, so they are true only in the
  // frame of the change.
  struct Want {
    Vector2 pos;
    bool held, down, up;
    float scroll;
  };
  // When the first finger lifts in frame 5, the pointer jumps to (1, 1) but stays held, with
  // neither a release nor a press. The release comes in frame 6, at the last finger's final
  // position.
  const Want want[] = {
      {{30, 40}, true, true, false, 0},   {{31, 40}, true, false, false, 0}, {{31, 40}, false, false, true, 2},
      {{200, 300}, true, true, false, 0}, {{200, 300}, true, false, false, 0}, {{1, 1}, true, false, false, 0},
      {{1, 1}, false, false, true, 0},
  };
  for (int f = 0; f < 7; ++f) {
    Frame();
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_TRUE(Input::mousePosition().Equals(want[f].pos));
    EXPECT_EQ(Input::GetMouseButton(0), want[f].held);
    EXPECT_EQ(Input::GetMouseButtonDown(0), want[f].down);
    EXPECT_EQ(Input::GetMouseButtonUp(0), want[f].up);
    EXPECT_EQ(Input::mouseScrollDelta().y, want[f].scroll);
  }
  // Button numbers 3 and -1 read as not pressed, unlike a bad touch index, which throws.
  EXPECT_FALSE(Input::GetMouseButton(3));
  EXPECT_FALSE(Input::GetMouseButtonDown(-1));
}

TEST_F(InputTest, OneScriptedFramePerLoopFrameWhateverTheNumberOfReads) {
  script->PushMouse({1, 1}, true);
  script->PushMouse({2, 2}, true);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the same frame: nothing more is taken
  // A second BeginFrame within the same loop frame takes nothing from the queue, so one of the two
  // frames is still pending.
  Input::BeginFrame();
  EXPECT_EQ(script->pending(), 1u);
  Frame();
  EXPECT_TRUE(Input::mousePosition().Equals({2, 2}));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, EachFrameIsReadAtItsStartAlsoAfterALoopReset) {
  Frame();
  PlayerLoop::Reset();  // the source stays, and so does its reading
  // The button is down in frames 0 and 2 and up in 1 and 3. After two steps the state is that of
  // frame 1: x is 1 and the button has just been released.
  for (int i = 0; i < 4; ++i) script->PushMouse({float(i), 0}, i % 2 == 0);
  Frame();
  Frame();
  EXPECT_EQ(script->pending(), 2u);  // nobody asked, yet both frames were taken
  EXPECT_TRUE(Input::mousePosition().Equals({1, 0}));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, DesktopSourceReportsWhatItIsFedFromTheNextFrame) {
  // This replaces the scripted source, so `script` plays no part in the rest of the test.
  auto& desk = Input::SetSource(std::make_unique<DesktopInputSource>());
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
  desk.MoveMouse({12, 34});
  desk.SetMouseButton(1, true);
  desk.SetMouseButton(7, true);  // ignored
  desk.Scroll({0, -1});
  // Wheel movement adds up until the next frame reads it: -1 and -2 arrive as -3.
  desk.Scroll({0, -2});
  EXPECT_FALSE(Input::GetMouseButton(1));  // fed this frame: seen next frame
  Frame();
  EXPECT_TRUE(Input::mousePosition().Equals({12, 34}));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::mouseScrollDelta().y, -3.0f);
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_EQ(Input::mouseScrollDelta().y, 0.0f);  // the wheel reports once
  // The type is spelled out because it cannot be deduced from nullptr. The refused call leaves the
  // current source in place, as the next line checks.
  EXPECT_THROW(Input::SetSource<IInputSource>(nullptr), std::invalid_argument);
  EXPECT_EQ(&Input::source(), &desk);
}

}  // namespace
