#pragma once
// Perspective camera math, free of any scene object. The camera sits at `position`, looks down its
// local +z (rotated by `rotation`), +y up, in the left-handed world. Viewport space is 0..1 from the
// bottom-left; screen space is pixels from the bottom-left of the window (pixelRect offsets apply);
// the z of viewport and screen points is the distance along the camera's forward axis.
// Matrices follow the OpenGL convention: view space looks down -z, clip depth is -1..1.
#include "Platform/Math/Matrix4x4.h"
#include "Platform/Math/Ray.h"
#include "Platform/Math/Rect.h"

namespace plat {

struct CameraView {
  Vector3 position;
  Quaternion rotation;
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Rect pixelRect{0.0f, 0.0f, 1920.0f, 1080.0f};
  float aspectOverride = 0.0f;  // width / height; 0 takes it from pixelRect

  float aspect() const {
    if (aspectOverride > 0.0f) return aspectOverride;
    return pixelRect.height != 0.0f ? pixelRect.width / pixelRect.height : 1.0f;
  }
};

namespace CameraMath {

Matrix4x4 Projection(const CameraView& cam);
// World -> view space with the camera's forward along -z.
Matrix4x4 WorldToCamera(const CameraView& cam);
Matrix4x4 CameraToWorld(const CameraView& cam);

Vector3 WorldToViewportPoint(const CameraView& cam, const Vector3& world);
Vector3 WorldToScreenPoint(const CameraView& cam, const Vector3& world);
Vector3 ViewportToWorldPoint(const CameraView& cam, const Vector3& viewport);
Vector3 ScreenToWorldPoint(const CameraView& cam, const Vector3& screen);
Vector3 ViewportToScreenPoint(const CameraView& cam, const Vector3& viewport);
Vector3 ScreenToViewportPoint(const CameraView& cam, const Vector3& screen);
// From the near plane through the point (x, y; z ignored).
Ray ViewportPointToRay(const CameraView& cam, const Vector3& viewport);
Ray ScreenPointToRay(const CameraView& cam, const Vector3& screen);

}  // namespace CameraMath
}  // namespace plat
