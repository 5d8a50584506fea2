#pragma once
// The engine's input for the frame being run: touches, the primary pointer and the mouse wheel.
//
// The source is read once per frame of the player loop, at the start of the frame (a frame-start
// callback of the loop, set up at the first use of Input), so every reader in a frame sees the
// same state and the source's frame n is always the loop's frame n.
// The primary pointer is the mouse; while fingers are on the screen it follows them, as on a
// phone: button 0 is held while any finger is down and the position is the first finger's.
// Main thread only; queries allocate nothing.
#include <memory>
#include <span>

#include "Platform/Input/IInputSource.h"
#include "Platform/Input/Touch.h"

namespace plat {

class Input {
 public:
  // Takes the source (a DesktopInputSource until one is set) and forgets the state read so far:
  // nothing is down until the source's first frame, which is the loop's next frame.
  // std::invalid_argument for null.
  template <class T>
  static T& SetSource(std::unique_ptr<T> source) {
    T* s = source.get();
    Replace(std::move(source));
    return *s;
  }
  // Back to a new DesktopInputSource.
  static void ResetSource();
  static IInputSource& source();
  // Reads this frame's input unless it was read already (the loop's frame start does it).
  static void BeginFrame();

  // Fingers reported this frame, including those that lift in it.
  static int touchCount();
  // std::out_of_range for an index outside 0..touchCount()-1.
  static const Touch& GetTouch(int index);
  static std::span<const Touch> touches();

  static Vector2 mousePosition();
  // Buttons 0 (left / touch), 1 (right), 2 (middle); false for others.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);  // pressed in this frame
  static bool GetMouseButtonUp(int button);    // released in this frame
  static Vector2 mouseScrollDelta();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);  // pressed in this frame
  static bool GetKeyUp(KeyCode key);    // released in this frame

 private:
  static void Replace(std::unique_ptr<IInputSource> source);
};

}  // namespace plat
