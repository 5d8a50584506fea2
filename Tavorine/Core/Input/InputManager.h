#pragma once
// The input module behind Tavorine.IInputManager. Once a frame it reads the touches and the
// primary pointer (Platform/Input) and raises:
//   - every press: begin, move (once past MIN_MOVE_START_DIST pixels from the last point, then at
//     every change), end;
//   - 2D touches: the same for presses the background catcher (InputHandler) received, that is
//     presses on the world rather than on the interface;
//   - zoom: begin with (-1, -1) when two fingers land off the interface, then steps with the
//     midpoint and the start distance over the previous step's distance;
//   - 3D picks on the layer "RaycastCollider" through the main camera: begin, hit, end, and
//     release outside the picked object.
// IsTouchedUI decides whether the pointer is on the interface from the selected object, the
// blocking names (BlockingNames) and the ignored panels. Callbacks fire in the order added, each
// list as it stood when it started firing; one that throws is logged and the others still run.
// Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/Delegate.h"
#include "Platform/UI/EventData.h"
#include "Tavorine/Core/Interfaces/IInputManager.h"
#include "Tavorine/Core/Plugin/Module.h"

namespace Tavorine {

class InputManager : public Module, public IInputManager {
  PLAT_TYPE(InputManager, Module, "Tavorine.InputManager")

 public:
  static void Reflect(plat::TypeBuilder<InputManager>& t);

  static constexpr std::int32_t MIN_MOVE_START_DIST = 10;
  // A zoom step needs the finger distance to change by more than this many pixels.
  static constexpr float kZoomStepDist = 1.0f;
  static constexpr std::string_view kRaycastLayer = "RaycastCollider";
  static constexpr std::string_view kMissingCatcherWarning =
      "你必须要把InputManager/Resources的预制体放到UIRoot节点下或者参考此预制体在场景创建一份！";

  // The background catcher received a press or a release since the last pass.
  static inline bool IsBgActived = false;

  InputManager() = default;

  // Clears the press state, creates the background catcher from the built-in template "InputBg"
  // when there is none (with a warning), and completes at once.
  void Init() override;
  void Update() override;

  bool IsTouchedUI() override;
  bool IsTouchUIGiven(const std::vector<plat::Weak<plat::GameObject>>& objects) override;
  void SetIgnoreUITouchPanels(const std::vector<std::string>& panelNames) override;
  std::int32_t GetTouchCount() override;
  void AddTouchEvent(TouchEvent begin, TouchEvent move, TouchEvent end) override;
  void RemoveTouchEvent(TouchEvent begin, TouchEvent move, TouchEvent end) override;
  void AddTouch2DEvent(TouchEvent begin, TouchEvent move, TouchEvent end) override;
  void RemoveTouch2DEvent(TouchEvent begin, TouchEvent move, TouchEvent end) override;
  void SetTouchZoomEvent(TouchEvent zoomBegin, TouchZoomEvent zoomed) override;
  void SetTouch3DEvent(Touch3DEvent begin, Touch3DEvent hit, Touch3DEvent end, Touch3DEvent releaseOutside) override;
  std::vector<plat::RaycastHit> RayCashHit3D(int x, int y, std::int32_t& nIndex) override;

  // ---- state ----
  bool isTouching = false;  // a press that began on the world is in progress
  bool isMoving = false;    // and it has moved
  std::int32_t lastTouchX = 0, lastTouchY = 0;
  std::string touch3DParent_;                    // parent name of the object picked at the begin
  plat::Weak<plat::GameObject> touch3DCollider_;  // the object picked at the begin
  std::set<std::string, std::less<>> ignoreUITouchPanels_;
  bool isTwoTouchZooming = false;
  float lastTowTouchDist = 0.0f, firstTwoTouchDist = 0.0f;
  std::array<std::int32_t, 3> Inputcountpre{};  // touch counts of the last three passes, newest first
  bool ignoreUITouched_ = false;

  // ---- callbacks ----
  plat::DelegateList<void(int, int)> onTouchBeginAction_, onTouchMoveAction_, onTouchEndAction_;
  plat::DelegateList<void(int, int)> onTouchZoomBeginAction_;
  plat::DelegateList<void(int, int, float)> onTouchZoomedAction_;
  plat::DelegateList<void(int, int)> eventTouchBeginAction_, eventTouchMoveAction_, eventTouchEndAction_;
  plat::DelegateList<void(int, int, const std::string&, const std::string&)> onTouchBegan3DCheckAction_,
      onTouchEnded3DCheckAction_, on3DCheckAction_, onTouch3DReleaseOutside_;

 private:
  void TwoFingers();
  void Pointer();
  void Begin2D(int x, int y);
  void Move2D(int x, int y);
  void End2D(int x, int y);
  bool Begin3DCheck(int x, int y);
  bool End3DCheck(int x, int y);
  // The interface objects under the pointer, topmost first, into hits_.
  void RaycastUI(plat::EventSystem& es);

  void Fire(const plat::DelegateList<void(int, int)>& list, int x, int y);

  std::vector<plat::RaycastResult> hits_;
  std::vector<std::string_view> names_;
};

}  // namespace Tavorine
