/*
 * Steers the world camera around a ground point, viewCenter, from which the camera sits back along
 * its own forward by cameraView_dist. Zoom is a single number, dxf, the distance times the field
 * of view, and a list of infos in ascending dxf turns it back into that pair. Init or ResetCamera
 * fills the list and InitParam then resets the state; after that Update runs Step each frame,
 * which advances the motion and tells the view-change listeners. Moves end in
 * SetCameraPosByViewPos, which keeps camera, centre and listeners in step.
 */
#include "Client/World/WorldCamera.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Client/World/ClientUtils.h"
#include "Client/World/LevelDetailManager.h"
#include "Platform/Base/Console.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Scene/Find.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/Transform.h"
#include "Platform/UI/EventSystem.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IInputManager.h"

namespace Client {

using plat::Vector2;
using plat::Vector3;

namespace {
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

WorldCamera::WorldCamera() { dragHistory.reserve(64); }

std::int64_t WorldCamera::Now() const { return plat::Time::realtimeMilliseconds(); }

// ---- set-up ----

plat::Weak<WorldCamera> WorldCamera::s_existing;

// Can run several times: without the input service it only takes the camera and sets initPending_,
// and Update calls it again. The infos are added after that exit, so retries do not duplicate
// them.
void WorldCamera::Init() {
  s_existing = plat::MakeWeak(this);
  m_Camera = plat::MakeWeak(GetComponent<plat::Camera>());
  auto input = Tavorine::CoreUtils::inputManager();
  if (!input) {
    initPending_ = true;  // again next frame, until the input service is there
    return;
  }
  initPending_ = false;
  input->SetTouchZoomEvent(Tavorine::TouchEvent::Bind(this, &WorldCamera::OnTouchZoomedBegin),
                           Tavorine::TouchZoomEvent::Bind(this, &WorldCamera::OnTouchZoomed));
  input->AddTouch2DEvent(Tavorine::TouchEvent::Bind(this, &WorldCamera::OnTouchBegan),
                         Tavorine::TouchEvent::Bind(this, &WorldCamera::OnTouchMoved),
                         Tavorine::TouchEvent::Bind(this, &WorldCamera::OnTouchEnded));
  // Tells OnDestroy that there is something to unregister; a camera destroyed while still pending
  // has nothing.
  inputRegistered_ = true;
  if (!eventSystemObj) eventSystemObj = plat::MakeWeak(plat::GameObject::Find("EventSystem"));
  // Distance times field of view rises along the list, about 76.7, 82.5 and 72750, as the pairwise
  // search in GetDistFovByDxf needs.
  cameraInfoList.push_back(std::make_shared<cameraInfoItem>("limit_min", 14.47f, 5.3f));
  cameraInfoList.push_back(std::make_shared<cameraInfoItem>("min", 15.47f, 5.33f));
  cameraInfoList.push_back(std::make_shared<cameraInfoItem>("limit_max", 2425.0f, 30.0f));
  InitParam();
}

void WorldCamera::OnDestroy() {
  if (inputRegistered_) {
    if (auto input = Tavorine::CoreUtils::inputManager()) {
      input->SetTouchZoomEvent(nullptr, nullptr);
      input->RemoveTouch2DEvent(Tavorine::TouchEvent::Bind(this, &WorldCamera::OnTouchBegan),
                                Tavorine::TouchEvent::Bind(this, &WorldCamera::OnTouchMoved),
                                Tavorine::TouchEvent::Bind(this, &WorldCamera::OnTouchEnded));
    }
    inputRegistered_ = false;
  }
  ScenoSingleton::OnDestroy();
}

void WorldCamera::ResetCamera(std::vector<InfoPtr> infos) {
  // The lookups dereference entries unchecked, so nulls must go first. Entries that fail the
  // checks below are only logged and stay in the list.
  std::erase(infos, nullptr);
  if (infos.empty()) plat::Console::Error("WorldCamera.ResetCamera: no camera infos; the camera stays inactive");
  for (std::size_t i = 0; i < infos.size(); ++i) {
    const cameraInfoItem& c = *infos[i];
    if (!(std::isfinite(c.dist) && std::isfinite(c.fov) && std::isfinite(c.dxf) && c.dist > 0 && c.fov > 0))
      plat::Console::Error("WorldCamera.ResetCamera: info \"" + c.Id + "\" has no finite positive distance and field of view");
    // The negated comparison also reports equal values and NaN.
    if (i > 0 && !(infos[i - 1]->dxf < c.dxf))
      plat::Console::Warning("WorldCamera.ResetCamera: infos are not in ascending dxf at \"" + c.Id +
                             "\"; zooms between them are not answered");
  }
  cameraInfoList = std::move(infos);
  InitParam();
}

// Returns the controller to rest and takes up the camera's present position. cameraInfoList must
// be filled beforehand. The custom zoom bounds and the added height are left alone, so they
// survive a ResetCamera.
void WorldCamera::InitParam() {
  isTouching = isDragging = false;
  isMovingToPos_ = isZoomingToDxf_ = false;
  canClick = canDrag = canZoom = true;
  touchStartX = touchStartY = lastTouchX = lastTouchY = 0;
  zoomCenterX = zoomCenterY = 0;
  releaseSpeed = Vector3::zero;
  releaseTimeStamp = 0;
  viewTerrainStartTime = viewTerrainEndTime = zoomStartTime = zoomEndTime = 0;
  touchStartTerrainPos = INVALID_VECTOR3;
  zoomStartDxf = zoomEndDxf = -999.0;
  viewTerrainEndPos = INVALID_VECTOR2;
  autoZoomScreenPos = INVALID_VECTOR2;
  dragHistory.clear();
  plat::Camera* cam = m_Camera.get();
  if (cam) {
    cameraPos = cam->transform()->position();
    InitViewCenter(cam);
  }
  // A missing id is logged and gives null. Without "min" Update does no stepping; without either
  // limit GetDistFovByDxf refuses every zoom.
  cameraInfo_limit_min = getCameraInfo("limit_min");
  cameraInfo_min = getCameraInfo("min");
  cameraInfo_limit_max = getCameraInfo("limit_max");
  // The two motion flags were cleared directly above, bypassing their setters, so the UI event
  // system has to be brought up to date here.
  CheckStopTouchWhenAutoMoving();
}

// Derives centre and distance from where the middle of the view meets the terrain plane. The ray
// starts at the camera's position, so the distance counts from there and not from the near plane.
// If the ray misses, both keep their old values.
void WorldCamera::InitViewCenter(const plat::Camera* camera) {
  if (!camera) return;
  const plat::Ray ray = camera->ViewportPointToRay(Vector3(0.5f, 0.5f, 0.0f));
  const plat::Ray fromCamera(camera->transform()->position(), ray.direction);
  float enter = 0.0f;
  if (!WorldMgr_terrainPlane.Raycast(fromCamera, enter)) return;
  const Vector3 hit = fromCamera.GetPoint(enter);
  cameraView_dist = (hit - fromCamera.origin).magnitude();
  viewCenter = Vector2(hit.x, hit.z);
}

// ---- queries ----

WorldCamera::InfoPtr WorldCamera::getCameraInfo(const std::string& Id) const {
  // With duplicate ids the first entry wins.
  for (const InfoPtr& c : cameraInfoList)
    if (c->Id == Id) return c;
  plat::Console::Error(kMissingInfoError);
  return nullptr;
}

// An unknown id gives 0 besides the logged error.
float WorldCamera::getCameraDxf(const std::string& Id) const {
  InfoPtr c = getCameraInfo(Id);
  return c ? c->dxf : 0.0f;
}

float WorldCamera::getCurrentCameraDxf() const {
  if (const plat::Camera* cam = m_Camera.get()) return cameraView_dist * cam->fieldOfView;
  // Without its own camera, the main camera's height stands in for the view distance.
  const plat::Camera* main = plat::Camera::main();
  return main ? main->fieldOfView * main->transform()->position().y : 0.0f;
}
float WorldCamera::getCurrentCameraFov() const {
  const plat::Camera* cam = m_Camera.get();
  return cam ? cam->fieldOfView : 0.0f;
}
float WorldCamera::getCurrentCameraDist() const { return m_Camera ? cameraView_dist : 0.0f; }

float WorldCamera::getcamraInfo_min_dxf() const {
  return (cameraInfo_min ? cameraInfo_min->dxf : 0.0f) + m_additionHeightForMinDxf;
}
float WorldCamera::getcamraInfo_limit_min_dxf() const {
  if (!cameraInfo_limit_min) return m_additionHeightForMinDxf;
  // Scales the added height so that the hard limit keeps its proportion to the soft one. With dxf
  // 80 and 100 and an addition of 10 the ratio is 0.8: the hard limit becomes 88 and the soft one
  // 110. A missing or zero soft limit uses ratio 1.
  const float ratio = cameraInfo_min && cameraInfo_min->dxf != 0.0f ? cameraInfo_limit_min->dxf / cameraInfo_min->dxf : 1.0f;
  return cameraInfo_limit_min->dxf + m_additionHeightForMinDxf * ratio;
}

// Clamps a requested zoom to the bounds in force and finds its distance and field of view. On
// false both outputs are 0 and must not be applied to the camera.
bool WorldCamera::GetDistFovByDxf(float dxf, float& dist, float& fov) const {
  dist = 0.0f, fov = 0.0f;
  // The clamp below would turn NaN into the lower bound without a word, so it is refused first.
  if (std::isnan(dxf)) {
    plat::Console::Error("WorldCamera: a zoom (dxf) that is not a number is ignored");
    return false;
  }
  if (!cameraInfo_limit_min || !cameraInfo_limit_max) return false;
  const cameraInfoItem& lo = *cameraInfo_limit_min;
  const cameraInfoItem& hi = *cameraInfo_limit_max;
  // Custom bounds only narrow the range, and 0 or less switches them off. A custom minimum in
  // force replaces the limit together with its added height. With limits 80 and 1000, a custom
  // maximum of 600 and an addition of 10, a request for 700 gives 600 and one for 50 gives 90.
  const float U = (customMaxDxf > 0 && customMaxDxf < hi.dxf) ? customMaxDxf : hi.dxf;
  const float L = (customMinDxf > 0 && lo.dxf < customMinDxf) ? customMinDxf : lo.dxf + m_additionHeightForMinDxf;
  // The lower bound is applied last, so it wins if the two cross.
  const float v = std::max(L, std::min(dxf, U));
  if (v <= lo.dxf) {
    dist = lo.dist, fov = lo.fov;
    return true;
  }
  if (v >= hi.dxf) {
    dist = hi.dist, fov = hi.fov;
    return true;
  }
  // An exact hit returns the stored pair; anything between two neighbours is interpolated. A pair
  // that does not ascend matches nothing in between, and the search can then end in false.
  for (std::size_t i = 0; i + 1 < cameraInfoList.size(); ++i) {
    const cameraInfoItem& a = *cameraInfoList[i];
    const cameraInfoItem& b = *cameraInfoList[i + 1];
    if (v == b.dxf) {
      dist = b.dist, fov = b.fov;
      return true;
    }
    if (a.dxf < v && v < b.dxf) return GetDistFovWithTwoCameraInfo(a.dist, a.fov, b.dist, b.fov, v, dist, fov);
  }
  return false;
}

// Moves distance and field of view together along the straight line between two infos until their
// product equals dxf. From (10, 10) to (20, 20), dxf 225 lies halfway, at 15 times 15. Returns
// false if dxf is outside the two products or they descend.
bool WorldCamera::GetDistFovWithTwoCameraInfo(float dist_min, float fov_min, float dist_max, float fov_max, float dxf_,
                                              float& dist, float& fov) {
  dist = 0.0f, fov = 0.0f;
  const double d0 = dist_min, f0 = fov_min, d1 = dist_max, f1 = fov_max, dxf = dxf_;
  const double p0 = d0 * f0, p1 = d1 * f1;
  if (p1 < dxf || p0 > p1 || p0 > dxf) return false;
  auto out = [&](double d, double f) {
    dist = static_cast<float>(d), fov = static_cast<float>(f);
    return true;
  };
  if (dxf == p0) return out(d0, f0);
  if (dxf == p1) return out(d1, f1);
  // With one value constant the other follows by division: distance 10 and dxf 80 give a field of
  // view of 8. A constant 0 does not get here, since both products would be 0 and the checks above
  // have already returned.
  if (d1 == d0) return out(d0, dxf / d0);
  if (f1 == f0) return out(dxf / f0, f0);
  auto product = [&](double t) { return (d0 + t * (d1 - d0)) * (f0 + t * (f1 - f0)); };
  // Bisection on the line's fraction t, where -1 means not found yet. The product stays below dxf
  // at lo and above it at hi, so a solution always lies between them.
  double lo = 0.0, hi = 1.0, t = -1.0;
  for (int step = 0; step < 24 && t < 0.0; ++step) {
    if (product(lo) == dxf) {
      t = lo;
      break;
    }
    if (product(hi) == dxf) {
      t = hi;
      break;
    }
    const double mid = (lo + hi) * 0.5;
    const double p = product(mid);
    if (p == dxf) {
      t = mid;
    } else if (p < dxf) {
      if (mid == lo) t = mid;
      lo = mid;
    } else {
      if (mid == hi) t = mid;
      hi = mid;
    }
  }
  // After 24 halvings the interval is about 0.00000006 wide, so its lower end is close enough when
  // no exact match turned up.
  if (t < 0.0) t = lo;
  return out(d0 + t * (d1 - d0), f0 + t * (f1 - f0));
}

void WorldCamera::setAdditionHeightForMinDxf(float value) {
  if (!std::isfinite(value)) {
    plat::Console::Error("WorldCamera.setAdditionHeightForMinDxf: not a finite number");
    return;
  }
  // Only a raise leaves work for UpdateChangeMinCameraDxf: going from 10 to 25 stores 15, going
  // back to 10 stores 0.
  m_addDxfforAdditionHeight_delta = std::max(0.0f, value - m_additionHeightForMinDxf);
  m_additionHeightForMinDxf = value;
}

// Pulls a camera that is below the soft minimum out to it, once for each raise. The pending amount
// is also cleared when nothing had to move, so a later zoom below the soft minimum is not
// corrected here without a new raise.
void WorldCamera::UpdateChangeMinCameraDxf() {
  plat::Camera* cam = m_Camera.get();
  const float soft = getcamraInfo_min_dxf();
  const float c = getCurrentCameraDxf();
  if (cam && c < soft && m_addDxfforAdditionHeight_delta > 0) {
    // The target does not depend on the ground under the zoom centre: a raised limit holds
    // wherever the fingers were.
    const float target = std::max(std::max(c, getcamraInfo_limit_min_dxf()), soft);
    float dist, fov;
    if (!GetDistFovByDxf(target, dist, fov)) return;  // stays pending
    // Must come before the position is computed, which uses the new cameraView_dist to keep the
    // same ground point in the centre.
    SetDistFov(cam, dist, fov);
    cameraPos = Vector3(viewCenter.x, 0, viewCenter.y) - cam->transform()->forward() * cameraView_dist;
    cam->transform()->SetPosition(cameraPos);
    ReportLod(cam);
  }
  m_addDxfforAdditionHeight_delta = 0.0f;
}

// Places the camera so that viewPos is in the centre of the view. A coordinate that is not finite
// falls back to the present centre, or to height 0.
void WorldCamera::SetCameraPosByViewPos(plat::Camera* camera, Vector3 viewPos, bool isPredict) {
  if (!camera) return;
  if (!std::isfinite(viewPos.x)) viewPos.x = viewCenter.x;
  if (!std::isfinite(viewPos.y)) viewPos.y = 0.0f;
  if (!std::isfinite(viewPos.z)) viewPos.z = viewCenter.y;
  const Vector2 old = viewCenter;
  const Vector3 pos = viewPos - camera->transform()->forward() * cameraView_dist;
  // Checked before any state is written, so a refused move leaves camera, cameraPos and viewCenter
  // agreeing with each other.
  if (!Finite(pos)) {
    plat::Console::Error("WorldCamera: a camera position that is not finite is ignored");
    return;
  }
  cameraPos = pos;
  camera->transform()->SetPosition(pos);
  viewCenter = Vector2(viewPos.x, viewPos.z);
  // Listeners may be told a point other than the real centre: the destination during an automatic
  // move, or with isPredict a point a fifth of a grid cell ahead. With a grid size of 100, moving
  // along +x announces x + 20.
  Vector2 announced = viewCenter;
  if (isMovingToPos_) {
    announced = viewTerrainEndPos;
  } else if (isPredict) {
    const Vector2 d = viewCenter - old;
    // A tiny step has no usable direction, and an unset old centre would give a false one.
    if (d.magnitude() > 0.001f && std::isfinite(old.x) && old != INVALID_VECTOR2) {
      const Vector2 u = d.normalized();
      announced = viewCenter + Vector2(0.2f * gridSize.x * u.x, 0.2f * gridSize.y * u.y);
    }
  }
  Notify(announced.x, announced.y);
  // Runs after viewCenter is updated, because it places the camera around that point.
  UpdateChangeMinCameraDxf();
  moveFlag = 3;
}

// Gives INVALID_VECTOR3 without a camera, when the ray misses the plane or when the hit is not
// finite; callers must test for it before using the point.
Vector3 WorldCamera::GetTouchTerrainPos(const plat::Camera* camera, float x, float y) const {
  if (!camera) return INVALID_VECTOR3;
  // The direction alone comes from the screen point; the ray starts at the camera itself.
  const plat::Ray through = camera->ScreenPointToRay(Vector3(x, y, 0.0f));
  const plat::Ray ray(camera->transform()->position(), through.direction);
  float enter = 0.0f;
  if (!WorldMgr_terrainPlane.Raycast(ray, enter)) return INVALID_VECTOR3;
  const Vector3 hit = ray.GetPoint(enter);
  return Finite(hit) ? hit : INVALID_VECTOR3;
}

// Changes the zoom pair only. The caller has to reposition the camera afterwards, or its real
// distance no longer matches cameraView_dist. The camera must not be null.
void WorldCamera::SetDistFov(plat::Camera* camera, float dist, float fov) {
  cameraView_dist = dist;
  camera->fieldOfView = fov;
}

void WorldCamera::ReportLod(plat::Camera* camera) {
  if (LevelDetailManager* m = ClientUtils::lodManager()) m->UpdateLodDistance(camera, cameraView_dist);
}

void WorldCamera::Notify(float x, float y) { ViewChange_callback(x, y, getCurrentCameraDxf()); }

// Ends the user's gesture only; automatic moves and zooms keep their flags and carry on.
void WorldCamera::EndTouch() {
  isTouching = isDragging = false;
  releaseSpeed = Vector3::zero;
  releaseTimeStamp = 0;
  isZooming = false;
  dragHistory.clear();
}

Vector2 WorldCamera::ClampToWorld(Vector2 p) const {
  // std::clamp is undefined when the upper bound is below the lower, so reversed bounds collapse
  // to the minimum: 100 and 50 give 100.
  return Vector2(static_cast<float>(std::clamp<double>(p.x, worldMinX, std::max(worldMinX, worldMaxX))),
                 static_cast<float>(std::clamp<double>(p.y, worldMinY, std::max(worldMinY, worldMaxY))));
}

bool WorldCamera::CheckCanDragout(float x, float y) const {
  return x >= worldMinX && x <= worldMaxX && y >= worldMinY && y <= worldMaxY;
}

// The event system follows the flag only while stopUITouchWhenAutoMoving is set; the same holds
// for SetIsZoomingToDxf.
void WorldCamera::SetIsMovingToPos(bool on) {
  isMovingToPos_ = on;
  if (stopUITouchWhenAutoMoving) CheckStopTouchWhenAutoMoving();
}
void WorldCamera::SetIsZoomingToDxf(bool on) {
  isZoomingToDxf_ = on;
  if (stopUITouchWhenAutoMoving) CheckStopTouchWhenAutoMoving();
}

void WorldCamera::CheckStopTouchWhenAutoMoving() {
  plat::GameObject* go = eventSystemObj.get();
  auto* es = go ? go->GetComponent<plat::EventSystem>() : nullptr;
  // UI input returns only when both the move and the zoom have ended, unless touches are allowed
  // throughout.
  if (es) es->SetEnabled(AllowTouchWhenMovingOrZooming || (!isMovingToPos_ && !isZoomingToDxf_));
}

// ---- per frame ----

void WorldCamera::Update() {
  if (initPending_) {
    Init();
    return;
  }
  if (!cameraInfo_min) return;
  // An exception abandons the rest of this frame's step and is logged; the next frame tries again.
  try {
    Step();
  } catch (const std::exception& e) {
    plat::Console::Exception(std::string("WorldCamera: ") + e.what());
  }
}

void WorldCamera::Step() {
  plat::Camera* cam = m_Camera.get();
  const float dt = plat::Time::deltaTime() * 1000.0f;
  // Whole milliseconds, so a 16.7 ms frame counts as 16; a negative or non-finite delta counts as
  // 0.
  m_dt = std::isfinite(dt) && dt > 0 ? static_cast<int>(dt) : 0;
  const std::int64_t now = Now();
  // Keeps the drag steps of the last 100 ms: at time 5000 one from 4900 stays and one from 4899
  // goes.
  std::erase_if(dragHistory, [now](const DragStep& s) { return s.time < now - 100; });
  if (cam) {
    // The inertial movement is computed first because zooming takes it as input.
    const Vector3 movement = UpdateInertial(cam, m_dt);
    UpdateZooming(cam, movement, m_dt);
    UpdateMoveToPos();
  }
  // View-change notifications: three frames after every move, then while at rest one per frame
  // from half a second into the second in which the moving stopped.
  const std::int64_t second = Now() / 1000;
  if (moveFlag > 0) {
    --moveFlag;
    Notify(viewCenter.x, viewCenter.y);
    if (moveFlag == 0) moveStopTimeStamp = second;
  } else if (!isTouching && !isDragging && !IsAutoMoving() && lastUpdateTimeStamp <= moveStopTimeStamp) {
    // If the countdown ends at 12300 ms, the stop second is 12 and notifications run from 12500 up
    // to the first frame of second 13. That frame still qualifies because lastUpdateTimeStamp is
    // written after this test and holds the previous frame's second.
    if (Now() >= moveStopTimeStamp * 1000 + 500) {
      Notify(viewCenter.x, viewCenter.y);
      UpdateChangeMinCameraDxf();
    }
  }
  lastUpdateTimeStamp = second;
}

// ---- bindings for the game-rules module ----

void WorldCameraInfoItem::Reflect(plat::TypeBuilder<WorldCameraInfoItem>& t) {
  // These are plain fields, so setting dist or fov does not recompute dxf. The three must agree:
  // the search selects by dxf, but the interpolation works with dist times fov and refuses a value
  // outside those products.
  t.Constructor<>()
      .Field("Id", &WorldCameraInfoItem::Id)
      .Field("dist", &WorldCameraInfoItem::dist)
      .Field("fov", &WorldCameraInfoItem::fov)
      .Field("dxf", &WorldCameraInfoItem::dxf)
      .Field("forward", &WorldCameraInfoItem::forward);
}

// The strings are the names the module sees, so they must stay unchanged when a C++ member is
// renamed. isMovingToPos is bound through its setter so that a write also updates UI input.
void WorldCamera::Reflect(plat::TypeBuilder<WorldCamera>& t) {
  using W = WorldCamera;
  t.Static("Instance", +[] { return plat::MakeWeak(W::Instance()); })
      .Field("worldMinX", &W::worldMinX)
      .Field("worldMaxX", &W::worldMaxX)
      .Field("worldMinY", &W::worldMinY)
      .Field("worldMaxY", &W::worldMaxY)
      .Field("customMaxDxf", &W::customMaxDxf)
      .Field("customMinDxf", &W::customMinDxf)
      .Field("enableReboundXY", &W::enableReboundXY)
      .Field("stopUITouchWhenAutoMoving", &W::stopUITouchWhenAutoMoving)
      .Field("gridSize", &W::gridSize)
      .Field("viewCenter", &W::viewCenter)
      .Property("isMovingToPos", &W::isMovingToPos, &W::SetIsMovingToPos)
      .Property("AllowTouchWhenMovingOrZooming", &W::AllowTouchWhenMovingOrZoomingValue,
                &W::SetAllowTouchWhenMovingOrZooming)
      .Property("m_Camera", &W::CameraHandle)
      .Method("ResetCamera", &W::ResetCamera)
      .Method("getCameraDxf", &W::getCameraDxf)
      .Method("getCurrentCameraDxf", &W::getCurrentCameraDxf)
      .Method("getCurrentCameraDist", &W::getCurrentCameraDist)
      .Method("getCurrentCameraFov", &W::getCurrentCameraFov)
      .Method("setAdditionHeightForMinDxf", &W::setAdditionHeightForMinDxf)
      .Method("GetTouchTerrainPos", &W::GetTouchTerrainPos)
      .Method("GetTerrainPlane", &W::GetTerrainPlaneNormalAndDistance)
      .Method("GetCamera", &W::CameraHandle)
      .Method("GetViewCenter", &W::GetViewCenter)
      .Method("AddViewChange", &W::AddViewChange)
      .Method("RemoveViewChange", &W::RemoveViewChange)
      .Method("ClearViewChange", &W::ClearViewChange)
      .Method("SetZoomLevel", &W::SetZoomLevel)
      .Method("GetZoomLevel", &W::GetZoomLevel)
      .Method("ViewTerrainPos", &W::ViewTerrainPos)
      .Method("ViewTerrainPosCurve", &W::ViewTerrainPosCurve)
      .Method("SetCameraDxf", &W::SetCameraDxf)
      .Method("SetCameraDxfCurve", &W::SetCameraDxfCurve)
      .Method("SetCameraDxfAtScreenPos", &W::SetCameraDxfAtScreenPos)
      .Method("SetCameraDxfCurveAtScreenPos", &W::SetCameraDxfCurveAtScreenPos)
      .Method("AddMapClickListner", &W::AddMapClickListner)
      .Method("RemoveMapClickListner", &W::RemoveMapClickListner)
      .Method("SetCanClick", &W::SetCanClick)
      .Method("SetCanDrag", &W::SetCanDrag)
      .Method("SetCanZoom", &W::SetCanZoom)
      .Method("CanClick", &W::CanClick)
      .Method("CanDrag", &W::CanDrag)
      .Method("CanZoom", &W::CanZoom)
      .Method("IsSlipping", &W::IsSlipping)
      .Method("IsMovingToPos", &W::IsMovingToPos)
      .Method("IsAutoMoving", &W::IsAutoMoving)
      .Method("GetTouchMovePos", &W::GetTouchMovePos)
      .Method("CheckCanDragout", &W::CheckCanDragout);
}

}  // namespace Client
