/*
 * Plays back queued frames, turning bare finger positions into touches with phases. The Push
 * helpers append frames; those given no mouse position repeat that of the last queued frame, or of
 * the last one read when the queue is empty. ReadFrame takes the front frame, compares its fingers
 * with those the previous read left in `down_`, and stores the result for the next comparison.
 */
#include "Platform/Input/ScriptedInputSource.h"

#include <algorithm>

namespace plat {

void ScriptedInputSource::PushTouches(std::vector<Finger> fingers) {
  Frame f;
  f.fingers = std::move(fingers);
  f.mousePosition = queue_.empty() ? mouse_ : queue_.back().mousePosition;
  Push(std::move(f));
}

void ScriptedInputSource::PushMouse(Vector2 position, bool leftHeld, Vector2 scroll) {
  Frame f;
  f.mousePosition = position;
  f.mouseButtons[0] = leftHeld;
  f.mouseScrollDelta = scroll;
  Push(std::move(f));
}

void ScriptedInputSource::PushKey(KeyCode key) {
  Frame f;
  f.mousePosition = queue_.empty() ? mouse_ : queue_.back().mousePosition;
  const int i = static_cast<int>(key);
  // A key outside the range still adds a frame, with no key held.
  if (i >= 0 && i < InputFrame::kKeys) f.keys[i] = true;
  Push(std::move(f));
}

void ScriptedInputSource::PushIdle(int frames) {
  for (int i = 0; i < frames; ++i) {
    Frame f;
    f.mousePosition = queue_.empty() ? mouse_ : queue_.back().mousePosition;
    Push(std::move(f));
  }
}

void ScriptedInputSource::ReadFrame(InputFrame& out) {
  out.touches.clear();
  out.mouseScrollDelta = {};
  // `out` is a reused record, so old keys must be cleared. With the queue empty they stay
  // released, unlike fingers and mouse buttons.
  std::fill(std::begin(out.keys), std::end(out.keys), false);
  if (queue_.empty()) {
    for (Touch t : down_) {
      t.deltaPosition = {};
      t.phase = TouchPhase::Stationary;
      out.touches.push_back(t);
    }
    down_ = out.touches;
    out.mousePosition = mouse_;
    std::copy(std::begin(buttons_), std::end(buttons_), out.mouseButtons);
    return;
  }
  Frame f = std::move(queue_.front());
  queue_.pop_front();
  auto find = [&f](int id) {
    return std::find_if(f.fingers.begin(), f.fingers.end(), [id](const Finger& g) { return g.id == id; });
  };
  // Fingers that were down keep their places; a lifted one is reported Ended where it was.
  for (const Touch& was : down_) {
    Touch t = was;
    auto it = find(was.fingerId);
    if (it == f.fingers.end()) {
      t.deltaPosition = {};
      t.phase = TouchPhase::Ended;
    } else {
      // A finger going from (10, 10) to (13, 10) gets the delta (3, 0) and the phase Moved.
      t.deltaPosition = it->position - was.position;
      t.phase = it->position.Equals(was.position) ? TouchPhase::Stationary : TouchPhase::Moved;
      t.position = it->position;
    }
    out.touches.push_back(t);
  }
  // New fingers go after the known ones, so they do not shift the indices of fingers still down.
  for (const Finger& g : f.fingers) {
    bool known = std::any_of(down_.begin(), down_.end(), [&g](const Touch& t) { return t.fingerId == g.id; });
    if (!known) out.touches.push_back({g.id, g.position, {}, TouchPhase::Began});
  }
  // Ended touches are dropped here, so a lift is reported once and the same id coming back later
  // counts as Began.
  down_.clear();
  for (const Touch& t : out.touches)
    if (t.down()) down_.push_back(t);
  mouse_ = out.mousePosition = f.mousePosition;
  std::copy(std::begin(f.mouseButtons), std::end(f.mouseButtons), buttons_);
  std::copy(std::begin(buttons_), std::end(buttons_), out.mouseButtons);
  out.mouseScrollDelta = f.mouseScrollDelta;
  std::copy(std::begin(f.keys), std::end(f.keys), out.keys);
}

}  // namespace plat
