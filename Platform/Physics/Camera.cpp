/*
 * Keeps a registry of enabled cameras and answers queries from it, and gathers each camera's
 * settings into a CameraView. The point and ray conversions build a fresh view per call and leave
 * the arithmetic to CameraMath. OnEnable and OnDisable maintain the registry, whose order decides
 * which marked camera is the main one.
 */
#include "Platform/Physics/Camera.h"

#include "Platform/Runtime/TypeBuilder.h"

#include "Platform/App/Application.h"

namespace plat {
namespace {

// A function-local static is built on first use, so it does not depend on initialization order
// between source files.
detail::Registry<Camera>& Cameras() {
  static detail::Registry<Camera> r;
  return r;
}

// Being registered is not enough, so each query checks the current state again.
bool Counts(const Camera* c) { return c->isActiveAndEnabled(); }

}  // namespace

// Removing the slot here too keeps a dead pointer out of the registry if OnDisable did not run.
Camera::~Camera() { Cameras().Remove(slot_); }

void Camera::OnEnable() { Cameras().Add(this, slot_); }
void Camera::OnDisable() { Cameras().Remove(slot_); }

Rect Camera::pixelRect() const {
  if (pixelRect_) return *pixelRect_;
  return {0.0f, 0.0f, static_cast<float>(Application::screenWidth()), static_cast<float>(Application::screenHeight())};
}

CameraView Camera::view() const {
  CameraView v;
  // Without a transform, the view keeps its default position and rotation.
  if (const Transform* t = transform()) {
    v.position = t->position();
    v.rotation = t->rotation();
  }
  v.fieldOfView = fieldOfView;
  v.nearClip = nearClipPlane;
  v.farClip = farClipPlane;
  v.pixelRect = pixelRect();
  v.aspectOverride = aspect_;
  return v;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const { return CameraMath::WorldToScreenPoint(view(), p); }
Vector3 Camera::ScreenToWorldPoint(const Vector3& p) const { return CameraMath::ScreenToWorldPoint(view(), p); }
Vector3 Camera::WorldToViewportPoint(const Vector3& p) const { return CameraMath::WorldToViewportPoint(view(), p); }
Vector3 Camera::ViewportToWorldPoint(const Vector3& p) const { return CameraMath::ViewportToWorldPoint(view(), p); }
Vector3 Camera::ScreenToViewportPoint(const Vector3& p) const { return CameraMath::ScreenToViewportPoint(view(), p); }
Vector3 Camera::ViewportToScreenPoint(const Vector3& p) const { return CameraMath::ViewportToScreenPoint(view(), p); }
Ray Camera::ScreenPointToRay(const Vector3& p) const { return CameraMath::ScreenPointToRay(view(), p); }
Ray Camera::ViewportPointToRay(const Vector3& p) const { return CameraMath::ViewportPointToRay(view(), p); }

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("isMainCamera", &Camera::isMainCamera);
}

Camera* Camera::main() {
  Camera* found = nullptr;
  Cameras().ForEach([&](Camera* c) {
    // The walk continues after a match, so the test on found is what preserves the first one.
    if (!found && c->isMainCamera && Counts(c)) found = c;
  });
  return found;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  Cameras().ForEach([&](Camera* c) {
    if (Counts(c)) out.push_back(c);
  });
  return out;
}

int Camera::allCamerasCount() {
  int n = 0;
  Cameras().ForEach([&](Camera* c) { n += Counts(c); });
  return n;
}

int Camera::GetAllCameras(std::span<Camera*> out) {
  std::size_t n = 0;
  Cameras().ForEach([&](Camera* c) {
    // The size test comes first, so a full or empty span is never written past.
    if (n < out.size() && Counts(c)) out[n++] = c;
  });
  return static_cast<int>(n);
}

}  // namespace plat
