#pragma once
// A replay script of touches, mouse and keys at given frames, for trying a game-rules module's
// input handling end to end (the client's --replay FILE). One event a line, frames ascending:
//
//   # frame  event
//   10  touch 1 100 200     finger 1 down at (100, 200), or moved there
//   14  lift 1              finger 1 up
//   20  mouse 50 60 down    the mouse at (50, 60), its left button held ("up": released;
//                           without a word the button stays as it was)
//   21  scroll 0 -1         a scroll step in that frame only
//   30  key Escape down     a key held from that frame ("up": released): Escape (also the
//                           phone's back key), Return, Backspace or Tab
//
// What a line sets lasts until a later line changes it. Frame 1 is the loop's first frame.
#include <stdexcept>
#include <string_view>
#include <vector>

#include "Platform/Input/ScriptedInputSource.h"

namespace plat {

// The line number and what is wrong with it.
class InputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Frames up to this many: a script is outside input and each frame takes memory.
inline constexpr long kMaxScriptFrames = 1'000'000;

// The frames 1 to the last frame a line names, in order.
std::vector<ScriptedInputSource::Frame> ParseInputScript(std::string_view text);

}  // namespace plat
