#include "Platform/Input/Input.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "Platform/Input/DesktopInputSource.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Platform/Scene/Time.h"

namespace plat {
namespace {

struct State {
  std::unique_ptr<IInputSource> source = std::make_unique<DesktopInputSource>();
  InputFrame now, before;
  bool held[InputFrame::kMouseButtons] = {};
  bool heldBefore[InputFrame::kMouseButtons] = {};
  Vector2 pointer;
  int frame = 0;  // the loop frame whose input `now` holds
};

void StartFrame(void*);

State& S() {
  static State s;
  // Each frame's input is read at its start, before any script asks; a reset of the loop keeps
  // the source, so the callback stays too.
  static const FrameStartId hook = PlayerLoop::AddFrameStart(&StartFrame, nullptr, PlayerLoop::Keep::AcrossReset);
  (void)hook;
  return s;
}

void Read(State& s) {
  std::swap(s.now, s.before);
  s.source->ReadFrame(s.now);
  for (int i = 0; i < InputFrame::kMouseButtons; ++i) {
    s.heldBefore[i] = s.held[i];
    s.held[i] = s.now.mouseButtons[i];
  }
  s.pointer = s.now.mousePosition;
  if (!s.now.touches.empty()) {
    const Touch* first = nullptr;
    for (const Touch& t : s.now.touches)
      if (t.down()) {
        first = &t;
        break;
      }
    s.held[0] = first != nullptr;
    s.pointer = (first ? *first : s.now.touches.front()).position;
  }
}

// Frame n of the source is frame n of the loop. Frames are read at their start once the state
// exists; a query made before that (or frames stepped without the loop's start) catches up here,
// reading the missed frames and passing over them, so a script does not drift against the loop.
State& Current() {
  State& s = S();
  const int f = Time::frameCount();
  if (s.frame != f) {
    const long frames = f < s.frame ? 1 : long(f) - s.frame;
    s.frame = f;
    for (long i = 0; i < frames; ++i) Read(s);
  }
  return s;
}

void StartFrame(void*) {
  State& s = S();
  if (s.frame == Time::frameCount()) {
    Read(s);  // not read yet at a frame's start: the loop was reset and its frame numbers restarted
    return;
  }
  Current();
}

bool ValidButton(int b) { return b >= 0 && b < InputFrame::kMouseButtons; }

}  // namespace

void Input::Replace(std::unique_ptr<IInputSource> source) {
  if (!source) throw std::invalid_argument("Input::SetSource: the source is null");
  State& s = S();
  s = State{};
  s.source = std::move(source);
  s.frame = Time::frameCount();
}

void Input::ResetSource() { Replace(std::make_unique<DesktopInputSource>()); }

IInputSource& Input::source() { return *S().source; }

void Input::BeginFrame() { Current(); }

int Input::touchCount() { return static_cast<int>(Current().now.touches.size()); }

const Touch& Input::GetTouch(int index) {
  const auto& t = Current().now.touches;
  if (index < 0 || static_cast<std::size_t>(index) >= t.size())
    throw std::out_of_range("touch index " + std::to_string(index) + " out of range");
  return t[static_cast<std::size_t>(index)];
}

std::span<const Touch> Input::touches() { return Current().now.touches; }

Vector2 Input::mousePosition() { return Current().pointer; }

bool Input::GetMouseButton(int b) { return ValidButton(b) && Current().held[b]; }

bool Input::GetMouseButtonDown(int b) {
  if (!ValidButton(b)) return false;
  const State& s = Current();
  return s.held[b] && !s.heldBefore[b];
}

bool Input::GetMouseButtonUp(int b) {
  if (!ValidButton(b)) return false;
  const State& s = Current();
  return !s.held[b] && s.heldBefore[b];
}

Vector2 Input::mouseScrollDelta() { return Current().now.mouseScrollDelta; }

namespace {
int KeyIndex(KeyCode k) {
  const int i = static_cast<int>(k);
  return i >= 0 && i < InputFrame::kKeys ? i : -1;
}
}  // namespace

bool Input::GetKey(KeyCode k) {
  const int i = KeyIndex(k);
  return i >= 0 && Current().now.keys[i];
}

bool Input::GetKeyDown(KeyCode k) {
  const int i = KeyIndex(k);
  if (i < 0) return false;
  const State& s = Current();
  return s.now.keys[i] && !s.before.keys[i];
}

bool Input::GetKeyUp(KeyCode k) {
  const int i = KeyIndex(k);
  if (i < 0) return false;
  const State& s = Current();
  return !s.now.keys[i] && s.before.keys[i];
}

}  // namespace plat
