/*
 * Maps points between world, viewport and screen space for a perspective camera, and builds the
 * matching matrices and picking rays. Screen conversions are chained through viewport space, so
 * the perspective formula lives in just one pair of functions that undo each other. That pair
 * works straight from the camera's fields without using the matrices, so a change to the
 * projection must be made on both sides.
 */
#include "Platform/Math/CameraMath.h"

namespace plat::CameraMath {
namespace {

float TanHalfFov(const CameraView& cam) { return std::tan(cam.fieldOfView * Mathf::Deg2Rad * 0.5f); }

}  // namespace

Matrix4x4 Projection(const CameraView& cam) {
  return Matrix4x4::Perspective(cam.fieldOfView, cam.aspect(), cam.nearClip, cam.farClip);
}

Matrix4x4 WorldToCamera(const CameraView& cam) {
  // Inverse of the camera's placement, then flip z so forward becomes -z.
  Quaternion inv = Quaternion::Inverse(Quaternion::Normalize(cam.rotation));
  return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * Matrix4x4::Rotate(inv) * Matrix4x4::Translate(-cam.position);
}

Matrix4x4 CameraToWorld(const CameraView& cam) {
  // The z mirror is its own inverse, so applying it first here undoes the last step of
  // WorldToCamera.
  return Matrix4x4::TRS(cam.position, Quaternion::Normalize(cam.rotation), Vector3::one) *
         Matrix4x4::Scale({1.0f, 1.0f, -1.0f});
}

Vector3 WorldToViewportPoint(const CameraView& cam, const Vector3& world) {
  Vector3 local = Quaternion::Inverse(Quaternion::Normalize(cam.rotation)) * (world - cam.position);
  float th = TanHalfFov(cam);
  // Same as the projection matrix followed by the divide by w (= local.z); behind the camera the
  // image is mirrored and z is negative.
  float nx = local.x / (local.z * th * cam.aspect());
  // At 90 degrees th is about 1, so a local point (0, 5, 10) gives ny 0.5 and viewport y 0.75. A
  // local.z of 0 gives infinity or NaN.
  float ny = local.y / (local.z * th);
  return {0.5f + 0.5f * nx, 0.5f + 0.5f * ny, local.z};
}

Vector3 ViewportToWorldPoint(const CameraView& cam, const Vector3& viewport) {
  float th = TanHalfFov(cam);
  float d = viewport.z;
  // Multiplying by d undoes the perspective divide, so a depth of 0 collapses to the camera
  // position.
  Vector3 local{(viewport.x * 2.0f - 1.0f) * d * th * cam.aspect(), (viewport.y * 2.0f - 1.0f) * d * th, d};
  return cam.position + Quaternion::Normalize(cam.rotation) * local;
}

Vector3 ViewportToScreenPoint(const CameraView& cam, const Vector3& v) {
  const Rect& r = cam.pixelRect;
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 ScreenToViewportPoint(const CameraView& cam, const Vector3& s) {
  const Rect& r = cam.pixelRect;
  return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

Vector3 WorldToScreenPoint(const CameraView& cam, const Vector3& world) {
  return ViewportToScreenPoint(cam, WorldToViewportPoint(cam, world));
}

Vector3 ScreenToWorldPoint(const CameraView& cam, const Vector3& screen) {
  return ViewportToWorldPoint(cam, ScreenToViewportPoint(cam, screen));
}

Ray ViewportPointToRay(const CameraView& cam, const Vector3& viewport) {
  Vector3 onNear = ViewportToWorldPoint(cam, {viewport.x, viewport.y, cam.nearClip});
  // View rays all pass through the camera position, so this offset is the direction; a nearClip of
  // 0 would leave it zero.
  return Ray(onNear, onNear - cam.position);
}

Ray ScreenPointToRay(const CameraView& cam, const Vector3& screen) {
  return ViewportPointToRay(cam, ScreenToViewportPoint(cam, screen));
}

}  // namespace plat::CameraMath
