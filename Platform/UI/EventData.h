#pragma once
// What the event system hands to event handlers. Objects are held weakly: a handler may destroy
// what an event refers to.
#include "Platform/Base/Lifetime.h"
#include "Platform/Math/Vector2.h"

namespace plat {

class EventSystem;
class GameObject;
class Graphic;

// One interface object under a screen point.
struct RaycastResult {
  Weak<GameObject> gameObject;
  Weak<Graphic> graphic;
  int sortingOrder = 0;  // of the root canvas
  int order = 0;         // hierarchy order under that canvas: higher is drawn later (on top)
  Vector2 screenPosition;

  bool isValid() const { return bool(gameObject); }
};

struct BaseEventData {
  EventSystem* eventSystem = nullptr;
  bool used = false;
  void Use() { used = true; }
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

struct AxisEventData : BaseEventData {
  Vector2 moveVector;
  MoveDirection moveDir = MoveDirection::None;
};

struct PointerEventData : BaseEventData {
  int pointerId = -1;
  InputButton button = InputButton::Left;
  Vector2 position;       // screen pixels
  Vector2 delta;          // since the last frame
  Vector2 pressPosition;  // where the press began
  Vector2 scrollDelta;    // the wheel movement of this frame
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Weak<GameObject> pointerPress;     // the object that handled the press (or would handle a click)
  Weak<GameObject> rawPointerPress;  // the object under the pointer at the press
  Weak<GameObject> pointerDrag;      // the object that receives the drag events
  Weak<GameObject> pointerEnter;     // the topmost object under the pointer that was told it entered
  bool eligibleForClick = false;
  bool dragging = false;
  int clickCount = 0;
};

}  // namespace plat
