/*
 * Turns each frame's touch count and primary pointer into calls on the registered callback lists.
 * Update lets the interface handle its own events first, then takes one route: exactly two fingers
 * go to TwoFingers, fewer go to Pointer, more go to neither. Pointer runs the 2D step, then the 3D
 * check on a press or release, and last fires the event list for that phase. The routes share
 * isTouching, isMoving and the last point. Update clears IsBgActived on its way out, so the flag
 * must be set before Pointer runs for a press to count as 2D.
 */
#include "Tavorine/Core/Input/InputManager.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>

#include "Platform/Base/Console.h"
#include "Platform/Input/Input.h"
#include "Platform/Input/Screen.h"
#include "Platform/Physics/RaycastHit.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Instantiate.h"
#include "Platform/UI/EventSystem.h"
#include "Tavorine/Core/Input/InputBackground.h"
#include "Tavorine/Core/Input/InputHandler.h"
#include "Tavorine/Core/Input/detail/FireList.h"

namespace Tavorine {
namespace {

// Whole pixels, truncated toward zero; out-of-range and NaN coordinates are pinned.
int ToPixel(float v) {
  // NaN is the one value unequal to itself. Converting it, or a float outside the int range, is
  // undefined in C++, so these tests must come before the cast.
  if (!(v == v)) return 0;
  // The bound is the largest float below 2^31, where neighbouring floats are 128 apart; a literal
  // of 2147483647 would round up to 2^31.
  if (v >= 2147483520.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Both far edges count as on screen: at a width of 1920, x may be 0 to 1920.
bool OnScreen(int x, int y) { return x >= 0 && x <= plat::Screen::width() && y >= 0 && y <= plat::Screen::height(); }

}  // namespace

// Rethrowing is the only way to reach the message behind an exception_ptr. The pointer must not be
// null; FireList passes the exception it has just caught.
void detail::LogInputCallbackError(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    plat::Console::Exception(std::string(x.what()) + " [in an input callback]");
  } catch (...) {
    plat::Console::Exception("unknown exception [in an input callback]");
  }
}

bool InputByNameLinked();

void InputManager::Reflect(plat::TypeBuilder<InputManager>& t) {
  // The result is unused: the call is a reference that makes the linker take in the file defining
  // the function.
  InputByNameLinked();  // the by-name face of the interface
  t.Implements<IInputManager>();
  t.Constructor<>();
  t.StaticField("IsBgActived", &InputManager::IsBgActived);
  // The operations are reached through Tavorine.IInputManager (InputByName.cpp).
  t.Method("IsTouchUIGiven", &InputManager::IsTouchUIGiven);
}

// ---- lifecycle ----

void InputManager::Init() {
  isTouching = false;
  isMoving = false;
  if (!InputHandler::Instance()) {
    const plat::Prefab bg = InputBackground::Build();
    plat::Instantiate(bg);
    plat::Console::Warning(kMissingCatcherWarning);
  }
  OnInitialized();
}

void InputManager::Update() {
  Module::Update();
  // The interface's pointer events of this frame come first: a press the catcher received must
  // be known when this pass sees the press begin.
  if (plat::EventSystem* es = plat::EventSystem::current()) es->Process();

  const int n = plat::Input::touchCount();
  // Shifted from the oldest end, or the newest count would overwrite the others. isTouching
  // survives the first two passes without a finger, so a release reported late still finds its
  // press: counts of 0,0,1 keep it, 0,0,0 drop it.
  Inputcountpre[2] = Inputcountpre[1];
  Inputcountpre[1] = Inputcountpre[0];
  Inputcountpre[0] = n;
  if (Inputcountpre[0] == 0 && Inputcountpre[1] == 0 && Inputcountpre[2] == 0) isTouching = false;

  // A second finger cancels the single press: with isTouching cleared, a later release stops at
  // the test in Pointer unless a new press has begun.
  if (n == 2) {
    TwoFingers();
    isTouching = false;
    IsBgActived = false;
    return;  // the zoom stays in progress
  }
  if (n < 2) Pointer();
  // A third finger ends a zoom.
  isTwoTouchZooming = false;
  IsBgActived = false;
}

void InputManager::TwoFingers() {
  const plat::Touch& t0 = plat::Input::GetTouch(0);
  const plat::Touch& t1 = plat::Input::GetTouch(1);
  const plat::Vector2 c = (t0.position + t1.position) * 0.5f;
  const float d = plat::Vector2::Distance(t0.position, t1.position);
  // The interface is tested only while no zoom is running, so fingers that slide over it later do
  // not stop one. This pass just records the distance; steps can start with the next.
  if (!isTwoTouchZooming && !IsTouchedUI()) {
    isTwoTouchZooming = true;
    lastTowTouchDist = firstTwoTouchDist = d;
    Fire(onTouchZoomBeginAction_, -1, -1);
    return;
  }
  // Only a zoom that began off the interface takes steps: a pinch over it does not zoom.
  if (!isTwoTouchZooming) return;
  const bool moved = t0.phase == plat::TouchPhase::Moved || t1.phase == plat::TouchPhase::Moved;
  // The last distance changes only on a step, so slow movement adds up until it passes the
  // threshold. Starting at 100, a spread to 150 reports 100/100 = 1, and a further one to 200
  // reports 100/150, about 0.67. The test above zero keeps the division valid.
  if (std::abs(lastTowTouchDist - d) > kZoomStepDist && moved && lastTowTouchDist > 0.0f) {
    // The ratio is taken against the previous step's distance: the first step reports 1.
    detail::FireList(onTouchZoomedAction_, ToPixel(c.x), ToPixel(c.y), firstTwoTouchDist / lastTowTouchDist);
    lastTowTouchDist = d;
  }
}

void InputManager::Pointer() {
  const plat::Vector2 p = plat::Input::mousePosition();
  const int x = ToPixel(p.x), y = ToPixel(p.y);
  if (plat::Input::GetMouseButtonDown(0)) {
    // A press that arrives while another is in progress is ignored, as is one off the screen.
    if (isTouching || !OnScreen(x, y)) return;
    Begin2D(x, y);
    Begin3DCheck(x, y);
    Fire(eventTouchBeginAction_, x, y);
  } else if (plat::Input::GetMouseButton(0)) {
    // Widened to 64 bits because ToPixel can return the int limits, whose difference would
    // overflow an int. Taken before Move2D replaces the last point.
    const std::int64_t dx = std::llabs(std::int64_t(x) - lastTouchX), dy = std::llabs(std::int64_t(y) - lastTouchY);
    // With the last point at (100, 100), a pointer at (110, 110) is not yet a move, but (111, 100)
    // is. Once isMoving is set, a change of one pixel is enough, and a still pointer raises
    // nothing.
    const bool away = isMoving || dx > MIN_MOVE_START_DIST || dy > MIN_MOVE_START_DIST;
    if (!OnScreen(x, y) || !away || (dx == 0 && dy == 0)) return;
    Move2D(x, y);
    Fire(eventTouchMoveAction_, x, y);
  } else if (plat::Input::GetMouseButtonUp(0)) {
    // Tested before End2D, which clears the flag.
    if (!isTouching) return;
    End2D(x, y);
    End3DCheck(x, y);
    Fire(eventTouchEndAction_, x, y);
  }
}

void InputManager::Begin2D(int x, int y) {
  if (!IsBgActived) return;
  lastTouchX = x;
  lastTouchY = y;
  isTouching = true;
  Fire(onTouchBeginAction_, x, y);
}

void InputManager::Move2D(int x, int y) {
  if (!isTouching) return;
  lastTouchX = x;
  lastTouchY = y;
  isMoving = true;
  Fire(onTouchMoveAction_, x, y);
}

void InputManager::End2D(int x, int y) {
  if (!isTouching) return;
  isTouching = false;
  // The answer is dropped; the test below reads ignoreUITouched_ instead. A drag gets its end
  // callback even there, so isMoving must be read before it is reset.
  IsTouchedUI();
  // A tap released on an ignored panel or on interface graphics is not the world's.
  if (ignoreUITouched_ && !isMoving) return;
  isMoving = false;
  Fire(onTouchEndAction_, x, y);
}

// ---- callbacks ----

void InputManager::Fire(const plat::DelegateList<void(int, int)>& list, int x, int y) {
  detail::FireList(list, x, y);
}

void InputManager::AddTouchEvent(TouchEvent begin, TouchEvent move, TouchEvent end) {
  eventTouchBeginAction_.Add(std::move(begin));
  eventTouchMoveAction_.Add(std::move(move));
  eventTouchEndAction_.Add(std::move(end));
}

void InputManager::RemoveTouchEvent(TouchEvent begin, TouchEvent move, TouchEvent end) {
  eventTouchBeginAction_.Remove(begin);
  eventTouchMoveAction_.Remove(move);
  eventTouchEndAction_.Remove(end);
}

void InputManager::AddTouch2DEvent(TouchEvent begin, TouchEvent move, TouchEvent end) {
  onTouchBeginAction_.Add(std::move(begin));
  onTouchMoveAction_.Add(std::move(move));
  onTouchEndAction_.Add(std::move(end));
}

void InputManager::RemoveTouch2DEvent(TouchEvent begin, TouchEvent move, TouchEvent end) {
  onTouchBeginAction_.Remove(begin);
  onTouchMoveAction_.Remove(move);
  onTouchEndAction_.Remove(end);
}

void InputManager::SetTouchZoomEvent(TouchEvent zoomBegin, TouchZoomEvent zoomed) {
  // Unlike the Add functions, this replaces: one zoom listener at a time, and the earlier one is
  // gone whatever is passed.
  onTouchZoomBeginAction_.Clear();
  onTouchZoomBeginAction_.Add(std::move(zoomBegin));
  onTouchZoomedAction_.Clear();
  onTouchZoomedAction_.Add(std::move(zoomed));
}

void InputManager::SetTouch3DEvent(Touch3DEvent begin, Touch3DEvent hit, Touch3DEvent end,
                                   Touch3DEvent releaseOutside) {
  // The four lists are replaced together, so a caller cannot change one of them and keep the other
  // three.
  onTouchBegan3DCheckAction_.Clear();
  onTouchBegan3DCheckAction_.Add(std::move(begin));
  on3DCheckAction_.Clear();
  on3DCheckAction_.Add(std::move(hit));
  onTouchEnded3DCheckAction_.Clear();
  onTouchEnded3DCheckAction_.Add(std::move(end));
  onTouch3DReleaseOutside_.Clear();
  onTouch3DReleaseOutside_.Add(std::move(releaseOutside));
}

std::int32_t InputManager::GetTouchCount() { return plat::Input::touchCount(); }

}  // namespace Tavorine
