#pragma once
// The world map's camera controller. It looks down on the ground plane y = 0 along the camera's
// fixed direction; the player controls the view centre (the ground point under the middle of the
// view) and the zoom, measured as the dxf: view distance x vertical field of view in degrees. The
// camera infos map a dxf back to a (distance, field of view) pair. One-finger drags glide on and
// spring back into the world rectangle, two-finger pinches zoom with a rubber band below the soft
// minimum, and the game-rules module moves and zooms it over time. Every change of view goes
// through SetCameraPosByViewPos; every zoom step reports the LOD distance. Times are whole
// milliseconds of the real-time clock (plat::Time::realtimeMilliseconds). Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Math/Ray.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Math/Vector4.h"
#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Object.h"
#include "Tavorine/Core/Scene/ScenoSingleton.h"

namespace plat {
class Camera;
}

namespace Client {

// One (distance, field of view) pair and its dxf; the list is in ascending dxf.
class WorldCameraInfoItem : public plat::Object {
  PLAT_TYPE(WorldCameraInfoItem, plat::Object, "Client.WorldCamera+cameraInfoItem")

 public:
  static void Reflect(plat::TypeBuilder<WorldCameraInfoItem>& t);
  WorldCameraInfoItem() = default;
  WorldCameraInfoItem(std::string id, float d, float f)
      : Id(std::move(id)), dist(d), fov(f), dxf(d * f), forward(0.0f, -0.7f, 0.7f) {}
  std::string Id;
  float dist = 0.0f;
  float fov = 0.0f;
  float dxf = 0.0f;
  plat::Vector3 forward;
};

class WorldCamera final : public Tavorine::ScenoSingleton<WorldCamera> {
  PLAT_COMPONENT(WorldCamera, Tavorine::ScenoSingleton<WorldCamera>, "Client.WorldCamera")

 public:
  static void Reflect(plat::TypeBuilder<WorldCamera>& t);

  using cameraInfoItem = WorldCameraInfoItem;
  using InfoPtr = std::shared_ptr<cameraInfoItem>;
  using ViewChangeEvent = plat::Delegate<void(float, float, float)>;  // (centre x, centre y, dxf)
  using MapClickEvent = plat::Delegate<void(float, float)>;           // (x, z)
  using DoneEvent = plat::Delegate<void()>;

  static constexpr float INVALID_FLOAT_VALUE = -999.0f;
  static constexpr plat::Vector2 INVALID_VECTOR2{-999.0f, -999.0f};
  static constexpr plat::Vector3 INVALID_VECTOR3{-999.0f, -999.0f, -999.0f};
  static constexpr const char* kMissingInfoError = "error id on getCameraDxf!!!!!!";

  WorldCamera();
  WorldCamera(const WorldCamera&) = delete;
  // The scene's camera controller if there is one (never makes one).
  static WorldCamera* Existing() { return s_existing.get(); }

  // ---- set-up and limits ----
  plat::Weak<plat::Camera> m_Camera;
  double worldMinX = 0, worldMaxX = 0, worldMinY = 0, worldMaxY = 0;
  float customMaxDxf = -1.0f;
  float customMinDxf = -1.0f;
  bool enableReboundXY = false;
  float reboundBaseOffX = 0.0044444446f;
  float reboundBaseOffY = 0.002962963f;
  float reboundTime = 150.0f;
  float slowDragRate = 0.5f;
  float slowDragPowValue = 2.0f;
  bool stopUITouchWhenAutoMoving = true;
  bool AllowTouchWhenMovingOrZooming = false;
  plat::Vector2 gridSize{0.0f, 0.0f};
  plat::Weak<plat::GameObject> eventSystemObj;
  std::vector<InfoPtr> cameraInfoList;
  InfoPtr cameraInfo_limit_min, cameraInfo_min, cameraInfo_limit_max;
  float m_additionHeightForMinDxf = 0.0f;
  float m_addDxfforAdditionHeight_delta = 0.0f;
  int m_zoomLevel = 0;

  // ---- view state ----
  plat::Vector2 viewCenter = INVALID_VECTOR2;
  float cameraView_dist = 0.0f;
  plat::Vector3 cameraPos;
  plat::Plane WorldMgr_terrainPlane{plat::Vector3(0, 1, 0), plat::Vector3(0, 0, 0)};
  plat::DelegateList<void(float, float, float)> ViewChange_callback;
  plat::DelegateList<void(float, float)> MapClick_callback;
  int moveFlag = 0;
  std::int64_t moveStopTimeStamp = 0, lastUpdateTimeStamp = 0;

  // ---- touch, glide, zoom and animation state ----
  bool canClick = true, canDrag = true, canZoom = true;
  bool isTouching = false, isDragging = false;
  int touchStartX = 0, touchStartY = 0, lastTouchX = 0, lastTouchY = 0;
  plat::Vector3 touchStartTerrainPos = INVALID_VECTOR3;
  plat::Vector3 dragDir;
  struct DragStep {
    std::int64_t time;
    float distance;
  };
  std::vector<DragStep> dragHistory;
  plat::Vector3 releaseSpeed;
  std::int64_t releaseTimeStamp = 0;
  float m_moveReboundSpeedX = 0.0f, m_moveReboundSpeedY = 0.0f;
  bool isZooming = false;
  double zoomStartDxf = -999.0, zoomEndDxf = -999.0;
  double zoomCenterX = 0.0, zoomCenterY = 0.0;
  float ZOOM_REBOUND_SPEED = 0.0f;
  std::int64_t viewTerrainStartTime = 0, viewTerrainEndTime = 0;
  plat::Vector2 viewTerrainStartPos, viewTerrainEndPos = INVALID_VECTOR2;
  std::vector<float> ViewTerrainPos_curve;
  DoneEvent ViewTerrainPos_callback;
  std::int64_t zoomStartTime = 0, zoomEndTime = 0;
  plat::Vector2 autoZoomScreenPos = INVALID_VECTOR2;
  std::vector<float> SetCameraDxf_curve;
  DoneEvent SetCameraDxf_callback;
  plat::Vector2 touchMovePos = INVALID_VECTOR2;
  int m_dt = 0;

  // ---- set-up ----
  void Init() override;
  // Takes `infos` as the camera infos and starts again from InitParam. Logs an empty list, one
  // out of ascending dxf order and infos with numbers that are not finite and positive.
  void ResetCamera(std::vector<InfoPtr> infos);
  void InitParam();
  void InitViewCenter(const plat::Camera* camera);

  // ---- queries ----
  InfoPtr getCameraInfo(const std::string& Id) const;
  float getCameraDxf(const std::string& Id) const;
  float getCurrentCameraDxf() const;
  float getCurrentCameraFov() const;
  float getCurrentCameraDist() const;
  float getcamraInfo_min_dxf() const;
  float getcamraInfo_limit_min_dxf() const;
  bool GetDistFovByDxf(float dxf, float& dist, float& fov) const;
  static bool GetDistFovWithTwoCameraInfo(float dist_min, float fov_min, float dist_max, float fov_max, float dxf,
                                          float& dist, float& fov);
  void setAdditionHeightForMinDxf(float value);
  void UpdateChangeMinCameraDxf();
  void SetCameraPosByViewPos(plat::Camera* camera, plat::Vector3 viewPos, bool isPredict);
  plat::Vector3 GetTouchTerrainPos(const plat::Camera* camera, float x, float y) const;
  plat::Plane GetTerrainPlane() const { return WorldMgr_terrainPlane; }
  static plat::Vector3 CalcRayEnterPos(const plat::Ray& ray, float enter) { return ray.GetPoint(enter); }
  plat::Camera* GetCamera() const { return m_Camera.get(); }
  plat::Vector2 GetViewCenter() const { return viewCenter; }
  void AddViewChange(ViewChangeEvent cb) { ViewChange_callback.Add(std::move(cb)); }
  void RemoveViewChange(const ViewChangeEvent& cb) { ViewChange_callback.Remove(cb); }
  void ClearViewChange() { ViewChange_callback.Clear(); }
  void SetZoomLevel(int level) { m_zoomLevel = level; }
  int GetZoomLevel() const { return m_zoomLevel; }

  // ---- input handlers ----
  void OnTouchBegan(int x, int y);
  void OnTouchMoved(int x, int y);
  void OnTouchEnded(int x, int y);
  void OnTouchZoomedBegin(int centerX, int centerY);
  void OnTouchZoomed(int centerX, int centerY, float scrollRate);

  // ---- for the game-rules module ----
  void ViewTerrainPos(float terrainX, float terrainY, float interpolateTime, DoneEvent callback);
  void ViewTerrainPosCurve(float terrainX, float terrainY, float interpolateTime, std::vector<float> curve,
                           DoneEvent callback);
  void SetCameraDxf(float dxf, float interpolateTime, DoneEvent callback);
  void SetCameraDxfCurve(float dxf, float interpolateTime, std::vector<float> curve, DoneEvent callback);
  void SetCameraDxfAtScreenPos(float dxf, float interpolateTime, plat::Vector2 screenPos, DoneEvent callback);
  void SetCameraDxfCurveAtScreenPos(float dxf, float interpolateTime, plat::Vector2 screenPos,
                                    std::vector<float> curve, DoneEvent callback);
  void AddMapClickListner(MapClickEvent cb) { MapClick_callback.Add(std::move(cb)); }
  void RemoveMapClickListner(const MapClickEvent& cb) { MapClick_callback.Remove(cb); }
  void SetCanClick(bool on) { canClick = on; }
  void SetCanDrag(bool on) { canDrag = on; }
  void SetCanZoom(bool on) { canZoom = on; }
  bool CanClick() const { return canClick; }
  bool CanDrag() const { return canDrag; }
  bool CanZoom() const { return canZoom; }
  bool IsSlipping() const { return releaseTimeStamp > 0 || isDragging || moveFlag > 0; }
  bool IsMovingToPos() const { return isMovingToPos_; }
  bool IsAutoMoving() const { return isMovingToPos_ || isZoomingToDxf_; }
  bool isMovingToPos() const { return isMovingToPos_; }
  // Setting it false stops a running move where it is, without its callback.
  void SetIsMovingToPos(bool on);
  bool isZoomingToDxf() const { return isZoomingToDxf_; }
  void SetIsZoomingToDxf(bool on);
  void SetAllowTouchWhenMovingOrZooming(bool on) { AllowTouchWhenMovingOrZooming = on; }
  bool AllowTouchWhenMovingOrZoomingValue() const { return AllowTouchWhenMovingOrZooming; }
  plat::Weak<plat::Camera> CameraHandle() const { return m_Camera; }
  // The ground plane as its normal and distance, for the script side.
  plat::Vector4 GetTerrainPlaneNormalAndDistance() const {
    return {WorldMgr_terrainPlane.normal.x, WorldMgr_terrainPlane.normal.y, WorldMgr_terrainPlane.normal.z,
            WorldMgr_terrainPlane.distance};
  }
  plat::Vector2 GetTouchMovePos() const { return touchMovePos; }
  bool CheckCanDragout(float x, float y) const;

  // ---- steps (public for tests) ----
  plat::Vector3 UpdateInertial(plat::Camera* camera, int dt);
  void UpdateZooming(plat::Camera* camera, plat::Vector3 movement, int dt);
  void UpdateMoveToPos();
  float CalcSlowDrag(float value, float viewPos, float min, float max, float width) const;
  // New coordinate; `speed` is updated; `changed` says whether it was outside.
  static float CalcRebound(float value, float& speed, float min, float max, float time, int dt, bool& changed);
  static float getValueFromCurve(const std::vector<float>& curve, float t);
  static float Easing(float t);
  void CheckStopTouchWhenAutoMoving();

  void Update() override;
  void OnDestroy() override;

 private:
  std::int64_t Now() const;
  void SetDistFov(plat::Camera* camera, float dist, float fov);
  void ReportLod(plat::Camera* camera);
  void Notify(float x, float y);
  void EndTouch();
  // Positions at the unchanged centre, keeping the ground under the screen anchor when set.
  void PlaceAnchored(plat::Camera* camera);
  void SoftMinAndFloor(float& S, float& F) const;
  plat::Vector2 ClampToWorld(plat::Vector2 p) const;
  bool Tap(int x, int y) const;
  void Step();

  static plat::Weak<WorldCamera> s_existing;
  bool isMovingToPos_ = true;  // until initialised
  bool isZoomingToDxf_ = false;
  bool initPending_ = false;
  bool inputRegistered_ = false;
};

}  // namespace Client
