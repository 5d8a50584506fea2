// Replay scripts: frames in order, state lasting until changed, and errors naming the line;
// played through the engine input as the client's --replay plays them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Platform/Input/Input.h"
#include "Platform/Input/InputScript.h"
#include "Platform/Scene/PlayerLoop.h"

namespace plat {
namespace {

// Frames in a script count from 1 and the vector from 0, so frames[1] is the state at frame 2.
// Frame 1 has no event but still gets an entry.
TEST(InputScript, LinesSetStateFromTheirFrameOn) {
  const auto frames = ParseInputScript(
      "# a tap, a drag and a key\n"
      "2 touch 1 100 200\n"
      "3 touch 1 110 200   # moved\n"
      "4 lift 1\n"
      "4 mouse 5 6 down\n"
      "5 scroll 0 -1\n"
      "6 key Escape down\n"
      "7 key Escape up\n"
      "7 mouse 7 8 up\n");
  ASSERT_EQ(frames.size(), 7u);
  EXPECT_TRUE(frames[0].fingers.empty());
  ASSERT_EQ(frames[1].fingers.size(), 1u);
  EXPECT_EQ(frames[1].fingers[0].position, Vector2(100, 200));
  EXPECT_EQ(frames[2].fingers[0].position, Vector2(110, 200));
  EXPECT_TRUE(frames[3].fingers.empty());
  EXPECT_TRUE(frames[3].mouseButtons[0]);
  EXPECT_TRUE(frames[4].mouseButtons[0]);  // held until released
  EXPECT_EQ(frames[4].mouseScrollDelta, Vector2(0, -1));
  EXPECT_EQ(frames[5].mouseScrollDelta, Vector2(0, 0));  // a scroll is one frame's
  EXPECT_TRUE(frames[5].keys[int(KeyCode::Escape)]);
  EXPECT_FALSE(frames[6].keys[int(KeyCode::Escape)]);
  EXPECT_FALSE(frames[6].mouseButtons[0]);
  EXPECT_EQ(frames[6].mousePosition, Vector2(7, 8));
}

TEST(InputScript, ErrorsNameTheLine) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"1 touch 1 2\n", "line 1: touch: wrong number of values"},
      {"\n2 jump\n", "line 2: unknown event 'jump'"},
      {"5 key Tab down\n3 key Tab up\n", "line 2: frame 3 comes after frame 5"},
      {"0 mouse 1 1\n", "line 1: frames run from 1"},
      {"99999999 mouse 1 1\n", "line 1: frames run from 1"},
      {"1 lift 4\n", "line 1: finger 4 is not down"},
      {"x mouse 1 1\n", "line 1: the frame 'x' is not a number"},
      {"1 key Escape sideways\n", "line 1: key: 'down' or 'up'"},
      {"1 key Space down\n", "line 1: unknown key 'Space'"},
  };
  for (const auto& c : cases) {
    try {
      ParseInputScript(c.text);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const InputScriptError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.why)) << c.text;
    }
  }
}

// Checks the parser, the scripted source and the engine input together, one parsed frame for each
// loop step.
TEST(InputScript, PlayedThroughTheEngineInputFrameByFrame) {
  PlayerLoop::Reset();
  // Input owns the source, so this reference must not be used after ResetSource below.
  auto& source = Input::SetSource(std::make_unique<ScriptedInputSource>());
  for (auto& f : ParseInputScript("2 touch 1 10 20\n3 key Return down\n4 lift 1\n")) source.Push(std::move(f));
  std::vector<std::string> seen;
  for (int i = 1; i <= 5; ++i) {
    PlayerLoop::Step(1.0f / 60.0f);
    // Each string is the touch count, then D if Return went down in this frame and K if it is
    // held. Frame 3 gives "1DK": one finger, and Return just pressed.
    seen.push_back(std::to_string(Input::touchCount()) + (Input::GetKeyDown(KeyCode::Return) ? "D" : "") +
                   (Input::GetKey(KeyCode::Return) ? "K" : ""));
  }
  Input::ResetSource();
  PlayerLoop::Reset();
  // Frame 4 reports the lifted finger once more as ended; after the script's last frame nothing
  // is held.
  EXPECT_EQ(seen, (std::vector<std::string>{"0", "1", "1DK", "1K", "0"}));
}

}  // namespace
}  // namespace plat
