#pragma once
// A perspective camera placed by its object's transform. Every conversion reads the transform's
// world placement at the time of the call (nothing is cached) and allocates nothing. Screen
// points are pixels from the bottom-left of the window, viewport points 0..1 from the bottom-left
// of the camera's pixel rect; the z of both is the distance along the camera's forward axis.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Platform/Math/CameraMath.h"
#include "Platform/Math/Color.h"
#include "Platform/Physics/detail/Registry.h"
#include "Platform/Scene/GameObject.h"

namespace plat {

class Camera final : public Behaviour {
  PLAT_COMPONENT(Camera, Behaviour, "Platform.Camera")

 public:
  // The lens and the main-camera mark, for scene and template documents.
  static void Reflect(TypeBuilder<Camera>& t);
  Camera() = default;
  Camera(const Camera&) = default;
  ~Camera() override;

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;
  int cullingMask = -1;  // every layer
  Color backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
  // The render texture the camera draws into (Platform/Render); null for the screen.
  std::shared_ptr<Object> targetTexture;
  // What makes it a candidate for main(); off for a new camera.
  bool isMainCamera = false;

  // The whole screen (Application::screenWidth x screenHeight) unless set.
  Rect pixelRect() const;
  void SetPixelRect(const Rect& r) { pixelRect_ = r; }
  void ResetPixelRect() { pixelRect_.reset(); }
  int pixelWidth() const { return static_cast<int>(pixelRect().width); }
  int pixelHeight() const { return static_cast<int>(pixelRect().height); }
  // Width / height of the pixel rect unless set (a value <= 0 goes back to that).
  float aspect() const { return view().aspect(); }
  void SetAspect(float a) { aspect_ = a > 0.0f ? a : 0.0f; }
  void ResetAspect() { aspect_ = 0.0f; }

  // The camera as plain numbers, for CameraMath.
  CameraView view() const;
  Matrix4x4 worldToCameraMatrix() const { return CameraMath::WorldToCamera(view()); }
  Matrix4x4 cameraToWorldMatrix() const { return CameraMath::CameraToWorld(view()); }
  Matrix4x4 projectionMatrix() const { return CameraMath::Projection(view()); }

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // From the near plane through the point; its z is ignored.
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;

  // The first camera, in the order they were enabled, that is active, enabled and marked
  // isMainCamera; null when there is none. Destroyed cameras drop out at once.
  static Camera* main();
  // Active and enabled cameras, in the order they were enabled.
  static std::vector<Camera*> allCameras();
  static int allCamerasCount();
  // Fills `out` with the first of them; returns how many it wrote.
  static int GetAllCameras(std::span<Camera*> out);

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::optional<Rect> pixelRect_;
  float aspect_ = 0.0f;
  detail::RegistrySlot slot_;
};

}  // namespace plat
