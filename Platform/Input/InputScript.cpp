/*
 * Turns replay text into a gapless list of input frames, where index n - 1 holds frame n. Each
 * line's frame number first extends the list with copies of a running state; its event then
 * changes that state, which is copied back into the line's frame. Scroll goes into the frame
 * alone, because it must not carry over. The first malformed line ends the parse with an
 * InputScriptError that names it.
 */
#include "Platform/Input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace plat {
namespace {

// The words are views into `line`, so they live only as long as the script text. Runs of blanks
// give no empty words, and '\r' counts as a blank, so CRLF files parse too.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

template <class T>
T Number(std::string_view w, int line, const char* what) {
  T v{};
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  // The whole word has to be consumed: for "12x" from_chars reads 12 but stops at the x, so the
  // word is refused. A value too large for T is refused as well.
  if (ec != std::errc() || end != w.data() + w.size())
    throw InputScriptError("line " + std::to_string(line) + ": " + what + " '" + std::string(w) + "' is not a number");
  return v;
}

// The index found is used as the KeyCode value, so the names must stay in the order of that enum.
int KeyIndex(std::string_view name) {
  constexpr std::string_view kNames[InputFrame::kKeys] = {"Escape", "Return", "Backspace", "Tab"};
  for (int i = 0; i < InputFrame::kKeys; ++i)
    if (kNames[i] == name) return i;
  return -1;
}

}  // namespace

std::vector<ScriptedInputSource::Frame> ParseInputScript(std::string_view text) {
  std::vector<ScriptedInputSource::Frame> frames;
  ScriptedInputSource::Frame state;  // what the lines so far set
  long last = 0;
  int n = 0;
  // Captures `n` by reference, so the message names the line being parsed at the time of the call.
  // Blank and comment lines count too.
  auto fail = [&n](const std::string& why) { throw InputScriptError("line " + std::to_string(n) + ": " + why); };
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++n;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> w = Words(line);
    if (w.empty()) continue;
    if (w.size() < 2) fail("a frame and an event are needed");
    const long frame = Number<long>(w[0], n, "the frame");
    if (frame < 1 || frame > kMaxScriptFrames) fail("frames run from 1 to " + std::to_string(kMaxScriptFrames));
    // An equal frame number is accepted, which lets several lines set up one frame.
    if (frame < last) fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(last));
    // Frames before this one repeat the state as it stood.
    while (long(frames.size()) < frame) {
      // After a line for frame 10, one for frame 14 appends frames 11 to 14; a second line for 14
      // appends nothing.
      frames.push_back(state);
      state.mouseScrollDelta = {};
    }
    last = frame;
    ScriptedInputSource::Frame& f = frames.back();
    const std::string_view ev = w[1];
    auto args = [&](std::size_t min, std::size_t max) {
      // The frame and the event are words too, hence the 2; the size check above keeps the
      // subtraction from wrapping round.
      if (w.size() - 2 < min || w.size() - 2 > max) fail(std::string(ev) + ": wrong number of values");
    };
    if (ev == "touch") {
      args(3, 3);
      const int id = Number<int>(w[2], n, "the finger");
      const Vector2 at(Number<float>(w[3], n, "x"), Number<float>(w[4], n, "y"));
      // A finger already down is moved in place, so it keeps its position in the list.
      auto it = std::find_if(state.fingers.begin(), state.fingers.end(), [id](const auto& g) { return g.id == id; });
      if (it == state.fingers.end()) state.fingers.push_back({id, at});
      else it->position = at;
    } else if (ev == "lift") {
      args(1, 1);
      const int id = Number<int>(w[2], n, "the finger");
      const auto before = state.fingers.size();
      std::erase_if(state.fingers, [id](const auto& g) { return g.id == id; });
      if (state.fingers.size() == before) fail("finger " + std::to_string(id) + " is not down");
    } else if (ev == "mouse") {
      args(2, 3);
      state.mousePosition = Vector2(Number<float>(w[2], n, "x"), Number<float>(w[3], n, "y"));
      if (w.size() == 5) {
        if (w[4] != "down" && w[4] != "up") fail("mouse: 'down' or 'up', not '" + std::string(w[4]) + "'");
        state.mouseButtons[0] = w[4] == "down";
      }
    } else if (ev == "scroll") {
      args(2, 2);
      f.mouseScrollDelta = Vector2(Number<float>(w[2], n, "dx"), Number<float>(w[3], n, "dy"));
    } else if (ev == "key") {
      args(2, 2);
      const int key = KeyIndex(w[2]);
      if (key < 0) fail("unknown key '" + std::string(w[2]) + "' (Escape, Return, Backspace or Tab)");
      if (w[3] != "down" && w[3] != "up") fail("key: 'down' or 'up', not '" + std::string(w[3]) + "'");
      state.keys[key] = w[3] == "down";
    } else {
      fail("unknown event '" + std::string(ev) + "'");
    }
    // This frame shows what its lines set (its scroll stays its own).
    const Vector2 scroll = f.mouseScrollDelta;
    // `state` has no scroll, so copying it would erase one set by an earlier line of the same
    // frame, such as "21 scroll 0 -1" followed by "21 key Tab down".
    f = state;
    f.mouseScrollDelta = scroll;
  }
  return frames;
}

}  // namespace plat
