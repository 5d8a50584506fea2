// The moving side of the world camera: drags, glide and spring-back, pinch zoom, animated moves
// and zooms, taps.
#include <algorithm>
#include <cmath>

#include "Client/World/WorldCamera.h"
#include "Client/World/WorldUiSeam.h"
#include "Platform/Base/Console.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Scene/Transform.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IInputManager.h"

namespace Client {

using plat::Vector2;
using plat::Vector3;

namespace {
// INVALID_VECTOR3 stands for "no ground point" in this file. Test for it before using a result,
// because -999 would otherwise pass as an ordinary coordinate.
bool Valid(Vector3 v) { return v != WorldCamera::INVALID_VECTOR3; }
bool TouchedUI() {
  auto input = Tavorine::CoreUtils::inputManager();
  return input && input->IsTouchedUI();
}
// Both names are compared with the selected button in OnTouchEnded. The first lets nothing but
// taps through, the second is the one interactable button that does not hold back a map click.
constexpr const char* kGuideButton = "BLOCK_UI_ONLY_WITH_ARROW";
constexpr const char* kAllowClickButton = "ALLOW_MAP_CLICK";
}  // namespace

// ---- one finger ----

void WorldCamera::OnTouchBegan(int x, int y) {
  // Refused while a move or zoom animation runs. A touch that starts is pinned to the ground point
  // under the finger, and that point stays fixed for the whole drag.
  plat::Camera* cam = m_Camera.get();
  if (IsAutoMoving() || !cam) return;
  isZooming = false;
  if (!canClick && !canDrag) return;
  const Vector3 p = GetTouchTerrainPos(cam, static_cast<float>(x), static_cast<float>(y));
  if (!Valid(p)) return;
  isTouching = true;
  touchStartTerrainPos = p;
  // Putting a finger down catches a running glide: with the time stamp at 0, UpdateInertial has
  // nothing left to carry on.
  releaseSpeed = Vector3::zero;
  releaseTimeStamp = 0;
  dragHistory.clear();
  touchStartX = lastTouchX = x;
  touchStartY = lastTouchY = y;
}

void WorldCamera::OnTouchMoved(int x, int y) {
  plat::Camera* cam = m_Camera.get();
  if (!canDrag || isZooming || !isTouching || !cam) return;
  // Set before the ground test, so one accepted move event is enough to stop the release from
  // counting as a tap, even if the finger comes back to its start.
  isDragging = true;
  const Vector3 p = GetTouchTerrainPos(cam, static_cast<float>(x), static_cast<float>(y));
  if (!Valid(p)) {
    lastTouchX = x, lastTouchY = y;
    return;
  }
  // How far the centre must shift to bring the grabbed point back under the finger. If x = 10 was
  // grabbed and the finger is now over x = 7, the centre moves by +3. The grabbed point is not
  // updated, so whatever a damped step leaves over is still in the next difference.
  Vector3 v = touchStartTerrainPos - p;
  v.y = 0.0f;
  const float len = v.magnitude();
  Vector3 dir = len > 0.0f ? v / len : Vector3::zero;
  bool move = true;
  const float dxf = getCurrentCameraDxf();
  if (enableReboundXY) {
    v.x = CalcSlowDrag(v.x, viewCenter.x, static_cast<float>(worldMinX), static_cast<float>(worldMaxX), dxf * reboundBaseOffX);
    v.z = CalcSlowDrag(v.z, viewCenter.y, static_cast<float>(worldMinY), static_cast<float>(worldMaxY), dxf * reboundBaseOffY);
  } else if (!CheckCanDragout(viewCenter.x, viewCenter.y)) {
    bool cut = false;
    // Without the rebound, the centre may pass the border by 5 in x and 3 in y. Beyond that only
    // the outward part is cut, so dragging back in still works.
    if ((viewCenter.x < worldMinX - 5 && v.x < 0) || (viewCenter.x > worldMaxX + 5 && v.x > 0)) v.x = 0, cut = true;
    if ((viewCenter.y < worldMinY - 3 && v.z < 0) || (viewCenter.y > worldMaxY + 3 && v.z > 0)) v.z = 0, cut = true;
    if (cut) {
      const float m = v.magnitude();
      // After a cut the direction is taken again from what is left, so that a later glide follows
      // the free axis. A remainder of 0.1 or less is dropped as no move at all.
      if (m > 0.1f)
        dir = v / m;
      else
        move = false;
    }
  }
  if (move) {
    SetCameraPosByViewPos(cam, Vector3(viewCenter.x + v.x, 0.0f, viewCenter.y + v.z), true);
    // The distance is the one after damping or cutting, so a drag slowed at the border also gives
    // a slower glide on release.
    dragHistory.push_back({Now(), v.magnitude()});
    dragDir = dir;
  }
  lastTouchX = x, lastTouchY = y;
}

bool WorldCamera::Tap(int x, int y) const {
  // The limit of 10 applies to each axis separately. It matters when dragging is switched off,
  // since isDragging then stays unset however far the finger travels.
  return !isDragging && std::abs(x - touchStartX) < 10 && std::abs(y - touchStartY) < 10 && !TouchedUI();
}

void WorldCamera::OnTouchEnded(int x, int y) {
  plat::Camera* cam = m_Camera.get();
  const SelectedButton button = WorldUiSeam::Current().GetSelectedButton();
  if (button.present && button.name == kGuideButton) {
    // Guide mode: only a tap gets through, and the finger state is left as it is.
    if (Tap(x, y)) {
      const Vector3 g = GetTouchTerrainPos(cam, static_cast<float>(x), static_cast<float>(y));
      if (Valid(g)) MapClick_callback(g.x, g.z);
    }
    return;
  }
  if (!isTouching || isZooming) return;
  Vector3 t = INVALID_VECTOR3;
  // Tap must be asked before the next line clears isDragging, or the end of a drag could pass for
  // a tap.
  if (Tap(x, y)) t = GetTouchTerrainPos(cam, static_cast<float>(x), static_cast<float>(y));
  isTouching = isDragging = false;
  const std::int64_t now = Now();
  // Only the last 100 ms count towards the glide, so a finger that rests before lifting leaves no
  // steps and no glide.
  std::erase_if(dragHistory, [now](const DragStep& s) { return s.time < now - 100; });
  if (!dragHistory.empty()) {
    double sum = 0;
    for (const DragStep& s : dragHistory) sum += s.distance;
    // At least 1 ms: a release in the same millisecond as the last drag step has no speed of
    // infinity.
    const double span = static_cast<double>(std::max<std::int64_t>(1, now - dragHistory.front().time));
    // Ground units per millisecond. Two steps of 2 units, made 80 and 40 ms before release, give 4
    // / 80 = 0.05.
    const float speed = static_cast<float>(sum / span);
    if (speed > 0 && std::isfinite(speed)) {
      releaseSpeed = dragDir * speed;
      releaseTimeStamp = now;
    }
    dragHistory.clear();
  }
  if (Valid(t) && canClick && !(button.present && button.interactable && button.name != kAllowClickButton))
    MapClick_callback(t.x, t.z);
  if (getCurrentCameraDxf() < getcamraInfo_min_dxf()) zoomCenterX = x, zoomCenterY = y;
  // The ground point of the tap. After a drag t is still invalid, so this becomes -999, -999,
  // which equals INVALID_VECTOR2.
  touchMovePos = Vector2(t.x, t.z);
}

// Damps a step that leads further out of [min, max]; steps inside or heading back in pass
// unchanged. The factor falls with the overshoot and is zero from `width` on. With the default
// rate 0.5 and power 2, an overshoot of 2 in a width of 4 gives 0.5 * 0.5 * 0.5 = 0.125 of the
// step.
float WorldCamera::CalcSlowDrag(float value, float viewPos, float min, float max, float width) const {
  float d;
  if (value > 0 && viewPos > max)
    d = viewPos - max;
  else if (value < 0 && viewPos < min)
    d = min - viewPos;
  else
    return value;
  if (!(width > 0.0f)) return value;  // no band (dxf 0): nothing to slow by
  const float c = std::clamp(d, 0.0f, width);
  return std::pow(1.0f - c / width, slowDragPowValue) * slowDragRate * value;
}

// `speed` is a magnitude per millisecond, whichever side is being left. The first step sets it
// from the overshoot and later steps keep it while the overshoot shrinks, so the return is even
// and takes about `time`. With max 100, value 130 and time 150 it is 0.2, and a 16 ms step gives
// 126.8. The result stops exactly on the border, and the next call then resets the speed.
float WorldCamera::CalcRebound(float value, float& speed, float min, float max, float time, int dt, bool& changed) {
  const float t = time > 0.0f ? time : 1.0f;
  changed = true;
  if (value > max) {
    speed = std::max(speed, (value - max) / t);
    return std::max(max, value - speed * static_cast<float>(dt));
  }
  if (value < min) {
    speed = std::max(speed, (min - value) / t);
    return std::min(min, value + speed * static_cast<float>(dt));
  }
  changed = false;
  speed = 0.0f;
  return value;
}

// Returns the step made, or INVALID_VECTOR3 when the view stood still. UpdateZooming takes that
// value as leave to start its own spring-back.
Vector3 WorldCamera::UpdateInertial(plat::Camera* camera, int dt) {
  if (isTouching || isMovingToPos_) return INVALID_VECTOR3;
  Vector3 movement = Vector3::zero;
  bool has = false, glided = false;
  const float dxf = getCurrentCameraDxf();
  const float minX = static_cast<float>(worldMinX), maxX = static_cast<float>(worldMaxX);
  const float minY = static_cast<float>(worldMinY), maxY = static_cast<float>(worldMaxY);
  if (releaseTimeStamp != 0) {
    const double s = static_cast<double>(Now() - releaseTimeStamp) / 1000.0;
    const float speed = releaseSpeed.magnitude();
    // The speed is worked out afresh from the release time, not reduced frame by frame, so the
    // decay does not depend on the frame rate. After 0.18 s about 37% is left.
    const float v = static_cast<float>(speed * std::exp(-s / 0.18));
    // The glide ends after 2 s, when it has become too slow to see, or when the clock has gone
    // back behind the release.
    if (s < 0 || s >= 2.0 || speed <= 0.0001f || !(v > 0.001f)) {
      releaseTimeStamp = 0;
    } else {
      Vector3 step = releaseSpeed / speed * v * static_cast<float>(dt);
      bool stop = false;
      if (enableReboundXY) {
        const Vector3 before = step;
        step.x = CalcSlowDrag(step.x, viewCenter.x, minX, maxX, dxf * reboundBaseOffX);
        step.z = CalcSlowDrag(step.z, viewCenter.y, minY, maxY, dxf * reboundBaseOffY);
        // Only a step that the damping has shortened can end the glide here, which leaves the way
        // free for the spring-back.
        if (step != before && step.magnitude() < 0.001f) stop = true;
      }
      if (stop) {
        releaseTimeStamp = 0;
      } else {
        movement = step;
        has = glided = true;
      }
    }
  }
  if (enableReboundXY) {
    bool cx = false, cz = false;
    const float nx = CalcRebound(viewCenter.x, m_moveReboundSpeedX, minX, maxX, reboundTime, dt, cx);
    const float nz = CalcRebound(viewCenter.y, m_moveReboundSpeedY, minY, maxY, reboundTime, dt, cz);
    // Outside the rectangle the spring-back replaces the glide step on both axes instead of adding
    // to it. An axis that is inside gets 0, because CalcRebound returns its value unchanged.
    if (cx || cz) {
      movement = Vector3(nx - viewCenter.x, 0.0f, nz - viewCenter.y);
      has = true;
    }
  }
  if (has) SetCameraPosByViewPos(camera, Vector3(viewCenter.x + movement.x, 0.0f, viewCenter.y + movement.z), true);
  if (glided) {
    // A glide heading further out is braked hard (never sped up by a long frame).
    const float brake = std::min(1.0f, 0.001f * static_cast<float>(dt));
    // With the rebound, leaving on one axis brakes the whole speed; without it, each axis is
    // braked alone and only beyond a margin of 10 or 6. A 16 ms frame keeps 0.016 of the speed, so
    // the glide practically ends.
    if (enableReboundXY) {
      if ((viewCenter.x < minX && releaseSpeed.x < 0) || (viewCenter.x > maxX && releaseSpeed.x > 0))
        releaseSpeed = releaseSpeed * brake;
      else if ((viewCenter.y < minY && releaseSpeed.z < 0) || (viewCenter.y > maxY && releaseSpeed.z > 0))
        releaseSpeed = releaseSpeed * brake;
    } else {
      if ((viewCenter.x < minX - 10 && releaseSpeed.x < 0) || (viewCenter.x > maxX + 10 && releaseSpeed.x > 0))
        releaseSpeed.x *= brake;
      if ((viewCenter.y < minY - 6 && releaseSpeed.z < 0) || (viewCenter.y > maxY + 6 && releaseSpeed.z > 0))
        releaseSpeed.z *= brake;
    }
  }
  return has ? movement : INVALID_VECTOR3;
}

// ---- two fingers ----

void WorldCamera::OnTouchZoomedBegin(int, int) { zoomStartDxf = getCurrentCameraDxf(); }

// S is the soft minimum that the view springs back to, F the floor of the rubber band. A custom
// minimum above S becomes the floor, and S keeps its old proportion to it: S = 20, F = 16 and a
// custom minimum of 40 give F = 40 and S = 50. The custom maximum can push S down to F or below,
// so callers must check S > F before dividing by the difference.
void WorldCamera::SoftMinAndFloor(float& S, float& F) const {
  S = getcamraInfo_min_dxf();
  F = getcamraInfo_limit_min_dxf();
  if (customMinDxf > 0 && S < customMinDxf) {
    S = customMinDxf * (F != 0.0f ? S / F : 1.0f);
    if (customMaxDxf > 0 && customMaxDxf < S) S = customMaxDxf;
    F = customMinDxf;
  }
}

void WorldCamera::OnTouchZoomed(int centerX, int centerY, float scrollRate) {
  plat::Camera* cam = m_Camera.get();
  if (IsAutoMoving() || !canZoom || !canClick || !cam) return;
  if (!std::isfinite(scrollRate) || scrollRate <= 0.0f) {
    plat::Console::Error("WorldCamera: a pinch step with a zoom ratio that is no positive number is ignored");
    return;
  }
  if (WorldUiSeam::Current().IsHasPopView()) return;
  const float mx = static_cast<float>(centerX), my = static_cast<float>(centerY);
  // The ground point under the pinch centre before the zoom; the end of this method brings it back
  // there.
  const Vector3 p0 = GetTouchTerrainPos(cam, mx, my);
  if (!Valid(p0)) return;
  if (!isZooming) {
    EndTouch();
    isZooming = true;
  }
  float S, F;
  SoftMinAndFloor(S, F);
  const float c = getCurrentCameraDxf();
  if (scrollRate < 1.0f && c < S && S > F) {
    // `a` runs from 0 at the floor to 1 at the soft minimum, and r is the ratio already reached.
    // The asked ratio is blended towards r, so zooming in gets stiffer and stops at the floor.
    // With S = 20, F = 10, c = 15 and a start of 30, a ratio of 0.4 becomes 0.1 * 0.75 + 0.4 =
    // 0.475, so the target is 14.25 instead of 12.
    const float a = std::max(0.0f, c - F) / (S - F);
    const float r = zoomStartDxf > c ? static_cast<float>(c / zoomStartDxf) : 1.0f;
    scrollRate = (r - scrollRate) * (1.0f - a * a) + scrollRate;
  }
  const float target = static_cast<float>(scrollRate * zoomStartDxf);
  float dist, fov;
  if (!GetDistFovByDxf(target, dist, fov)) return;
  SetDistFov(cam, dist, fov);
  const Vector2 inside = ClampToWorld(viewCenter);
  SetCameraPosByViewPos(cam, Vector3(inside.x, 0.0f, inside.y), false);
  // Measured only once the camera stands at its new distance. The difference to p0 is how far the
  // ground slid under the fingers, and the centre moves back by it. The clamp comes last, so near
  // the border the ground may still slide.
  const Vector3 p1 = GetTouchTerrainPos(cam, mx, my);
  if (Valid(p1)) {
    const Vector2 moved = ClampToWorld(viewCenter - Vector2(p1.x - p0.x, p1.z - p0.z));
    SetCameraPosByViewPos(cam, Vector3(moved.x, 0.0f, moved.y), false);
    ReportLod(cam);
    zoomCenterX = centerX, zoomCenterY = centerY;
  }
}

// ---- zoom steps, spring-back ----

float WorldCamera::Easing(float t) {
  if (t < 0.7f) return (t / 0.7f) * (t / 0.7f) * 0.7f;
  return 0.7f + 0.3f * std::sqrt(std::max(0.0f, (t - 0.7f) / 0.3f));
}

float WorldCamera::getValueFromCurve(const std::vector<float>& curve, float t) {
  if (curve.size() < 2) return t;
  if (t <= 0) return curve.front();
  if (t >= 1) return curve.back();
  const float a = static_cast<float>(curve.size() - 1) * t;
  const std::size_t i = static_cast<std::size_t>(std::floor(a));
  if (i + 1 >= curve.size()) return curve.back();
  return curve[i] + (a - static_cast<float>(i)) * (curve[i + 1] - curve[i]);
}

void WorldCamera::PlaceAnchored(plat::Camera* camera) {
  const Vector3 centre(viewCenter.x, 0.0f, viewCenter.y);
  if (autoZoomScreenPos == INVALID_VECTOR2) {
    SetCameraPosByViewPos(camera, centre, false);
    return;
  }
  const Vector3 g0 = GetTouchTerrainPos(camera, autoZoomScreenPos.x, autoZoomScreenPos.y);
  SetCameraPosByViewPos(camera, centre, false);
  const Vector3 g1 = GetTouchTerrainPos(camera, autoZoomScreenPos.x, autoZoomScreenPos.y);
  // The centre moves against the slide of the ground at the anchor: if placing the camera took
  // that point from x = 10 to x = 12, the centre goes back by 2. If either ray misses the ground,
  // the unshifted placing stands.
  if (Valid(g0) && Valid(g1)) SetCameraPosByViewPos(camera, centre - (g1 - g0), false);
}

void WorldCamera::UpdateZooming(plat::Camera* camera, Vector3 movement, int dt) {
  // Holds for one frame at most; a pinch that goes on sets it again with its next step.
  isZooming = false;
  if (isZoomingToDxf_) {
    const std::int64_t now = Now();
    float dist, fov;
    if (now >= zoomEndTime) {
      // The flag is cleared before the callback runs, because SetCameraDxfCurve refuses a new zoom
      // while it is set.
      SetIsZoomingToDxf(false);
      if (GetDistFovByDxf(static_cast<float>(zoomEndDxf), dist, fov)) {
        SetDistFov(camera, dist, fov);
        PlaceAnchored(camera);
        ReportLod(camera);
      }
      autoZoomScreenPos = INVALID_VECTOR2;
      // The callback is taken out of its field before the call, so one that starts another zoom
      // can store its own callback without losing it afterwards.
      DoneEvent done = std::move(SetCameraDxf_callback);
      SetCameraDxf_callback = nullptr;
      if (done) done();
      return;
    }
    const float t = static_cast<float>(now - zoomStartTime) / static_cast<float>(std::max<std::int64_t>(1, zoomEndTime - zoomStartTime));
    const float value = SetCameraDxf_curve.empty() ? Easing(t) : getValueFromCurve(SetCameraDxf_curve, t);
    const float dxf = static_cast<float>(zoomStartDxf + value * (zoomEndDxf - zoomStartDxf));
    if (!GetDistFovByDxf(dxf, dist, fov)) return;
    SetDistFov(camera, dist, fov);
    PlaceAnchored(camera);
    ReportLod(camera);
    return;
  }
  auto input = Tavorine::CoreUtils::inputManager();
  // The spring-back waits until no finger is down and UpdateInertial has reported no movement.
  if ((input && input->GetTouchCount() != 0) || movement != INVALID_VECTOR3) return;
  float S, F;
  SoftMinAndFloor(S, F);
  const float c = getCurrentCameraDxf();
  if (c >= S || !(S > F)) {
    ZOOM_REBOUND_SPEED = 0.0f;
    return;
  }
  // Chosen once per spring-back, so that the full band from floor to soft minimum takes 500 ms. S
  // = 20 and F = 10 give 0.02 per millisecond, or 0.32 in a 16 ms frame. The std::min below makes
  // the last step land on S.
  if (ZOOM_REBOUND_SPEED == 0.0f) ZOOM_REBOUND_SPEED = (S - F) / 500.0f;
  const Vector3 g = GetTouchTerrainPos(camera, static_cast<float>(zoomCenterX), static_cast<float>(zoomCenterY));
  if (!Valid(g)) return;
  float dist, fov;
  if (!GetDistFovByDxf(c + std::min(S - c, ZOOM_REBOUND_SPEED * static_cast<float>(dt)), dist, fov)) return;
  SetDistFov(camera, dist, fov);
  SetCameraPosByViewPos(camera, Vector3(viewCenter.x, 0.0f, viewCenter.y), false);
  ReportLod(camera);
}

// ---- animated moves ----

void WorldCamera::ViewTerrainPos(float x, float y, float time, DoneEvent callback) {
  ViewTerrainPosCurve(x, y, time, {}, std::move(callback));
}

void WorldCamera::ViewTerrainPosCurve(float x, float y, float time, std::vector<float> curve, DoneEvent callback) {
  plat::Camera* cam = m_Camera.get();
  if (!cam) return;
  // A coordinate that is not finite keeps the present centre on that axis, so a caller can move
  // along one axis alone.
  if (!std::isfinite(x)) x = viewCenter.x;
  if (!std::isfinite(y)) y = viewCenter.y;
  ViewTerrainPos_curve = std::move(curve);
  ViewTerrainPos_callback = std::move(callback);
  EndTouch();
  const Vector2 target = ClampToWorld(Vector2(x, y));
  // -999 (or any time that is not a positive number) moves at once.
  if (time == INVALID_FLOAT_VALUE || !(time > 0.0f) || !std::isfinite(time) || isMovingToPos_) {
    SetIsMovingToPos(false);
    SetCameraPosByViewPos(cam, Vector3(target.x, 0.0f, target.y), false);
    DoneEvent done = std::move(ViewTerrainPos_callback);
    ViewTerrainPos_callback = nullptr;
    if (done) done();
    return;
  }
  viewTerrainStartTime = Now();
  viewTerrainStartPos = viewCenter;
  viewTerrainEndPos = target;
  const float d = (target - viewCenter).magnitude();
  // Sets a lowest speed of 0.005 units per millisecond, so short moves do not crawl: 1 unit in
  // 1000 ms is cut to 200 ms, while 10 units keep the full time. A distance of 0 gives no
  // duration, and the next UpdateMoveToPos finishes the move.
  const float duration = d / time < 0.005f ? d / 0.005f : time;
  viewTerrainEndTime = viewTerrainStartTime + static_cast<std::int64_t>(duration);
  SetIsMovingToPos(true);
}

void WorldCamera::UpdateMoveToPos() {
  plat::Camera* cam = m_Camera.get();
  if (!isMovingToPos_ || !cam) return;
  const std::int64_t now = Now();
  if (now >= viewTerrainEndTime) {
    // Copied first, so the final placing does not depend on what SetIsMovingToPos does with the
    // field.
    const Vector2 end = viewTerrainEndPos;
    SetIsMovingToPos(false);
    SetCameraPosByViewPos(cam, Vector3(end.x, 0.0f, end.y), false);
    DoneEvent done = std::move(ViewTerrainPos_callback);
    ViewTerrainPos_callback = nullptr;
    if (done) done();
    return;
  }
  const float t = static_cast<float>(now - viewTerrainStartTime) /
                  static_cast<float>(std::max<std::int64_t>(1, viewTerrainEndTime - viewTerrainStartTime));
  const float value = ViewTerrainPos_curve.empty() ? Easing(t) : getValueFromCurve(ViewTerrainPos_curve, t);
  const Vector2 delta = viewTerrainEndPos - viewTerrainStartPos;
  // The value is not limited here, so a curve that goes above 1 carries the view past the target
  // before it settles.
  const Vector2 p = viewTerrainStartPos + delta.normalized() * (delta.magnitude() * value);
  SetCameraPosByViewPos(cam, Vector3(p.x, 0.0f, p.y), false);
}

// ---- animated zooms ----

void WorldCamera::SetCameraDxf(float dxf, float time, DoneEvent callback) {
  autoZoomScreenPos = INVALID_VECTOR2;
  SetCameraDxfCurve(dxf, time, {}, std::move(callback));
}

void WorldCamera::SetCameraDxfAtScreenPos(float dxf, float time, Vector2 screenPos, DoneEvent callback) {
  SetCameraDxfCurveAtScreenPos(dxf, time, screenPos, {}, std::move(callback));
}

void WorldCamera::SetCameraDxfCurveAtScreenPos(float dxf, float time, Vector2 screenPos, std::vector<float> curve,
                                               DoneEvent callback) {
  // A request made during a running zoom is turned down below, so it must not replace the anchor
  // that zoom is using.
  if (!isZoomingToDxf_) autoZoomScreenPos = screenPos;
  SetCameraDxfCurve(dxf, time, std::move(curve), std::move(callback));
}

void WorldCamera::SetCameraDxfCurve(float dxf, float time, std::vector<float> curve, DoneEvent callback) {
  plat::Camera* cam = m_Camera.get();
  // Unlike a move, a running zoom wins: the new request is dropped together with its callback.
  if (isZoomingToDxf_ || !cam) return;
  if (std::isnan(dxf)) {
    plat::Console::Error("WorldCamera.SetCameraDxf: a zoom (dxf) that is not a number is ignored");
    return;
  }
  SetCameraDxf_curve = std::move(curve);
  SetCameraDxf_callback = std::move(callback);
  EndTouch();
  if (time == INVALID_FLOAT_VALUE || !(time > 0.0f) || !std::isfinite(time)) {
    float dist, fov;
    if (!GetDistFovByDxf(dxf, dist, fov)) return;
    SetDistFov(cam, dist, fov);
    PlaceAnchored(cam);
    autoZoomScreenPos = INVALID_VECTOR2;
    ReportLod(cam);
    DoneEvent done = std::move(SetCameraDxf_callback);
    SetCameraDxf_callback = nullptr;
    if (done) done();
    return;
  }
  zoomStartTime = Now();
  zoomEndTime = zoomStartTime + static_cast<std::int64_t>(time);
  // The animation starts from the zoom shown now, and UpdateZooming blends in dxf from here to the
  // end value.
  zoomStartDxf = getCurrentCameraDxf();
  zoomEndDxf = dxf;
  SetIsZoomingToDxf(true);
}

}  // namespace Client
