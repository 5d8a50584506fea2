/*
 * Converts points between world, viewport and screen space and back, and compares the results with
 * hand-computed positions and with glm's matrices. A tilted camera exercises the general case,
 * while unrotated cameras at the origin give round numbers. Viewport x and y run from 0 to 1,
 * screen x and y are pixels within pixelRect, and z is the distance along the forward axis in
 * both. The point functions and the matrices must agree, although the view matrix looks down
 * negative z.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "MathTestUtil.h"  // first: sets glm options
#include "Platform/Math/CameraMath.h"

using namespace plat;
using namespace plat::CameraMath;
using mathtest::G;
using mathtest::Near;

namespace {

// Position, rotation, clip planes and field of view all differ from simple values, so a mixed-up
// axis or a missing offset shows in the results.
CameraView TiltedCamera() {
  CameraView cam;
  cam.position = {10, 20, -30};
  cam.rotation = Quaternion::Euler(35, 20, 0);
  cam.fieldOfView = 50;
  cam.nearClip = 0.5f;
  cam.farClip = 500;
  cam.pixelRect = {0, 0, 1280, 720};
  return cam;
}

}  // namespace

TEST(CameraMath, WorldToScreenAndBack) {
  CameraView cam = TiltedCamera();
  // All four points lie in front of the camera. The last is only a few units away from it, the
  // others much farther.
  const Vector3 points[] = {{10, 0, 0}, {0, 5, 20}, {30, 18, 10}, {12, 19, -28}};
  for (const Vector3& p : points) {
    Vector3 s = WorldToScreenPoint(cam, p);
    EXPECT_GT(s.z, 0.0f);
    EXPECT_TRUE(Near(ScreenToWorldPoint(cam, s), p, 1e-3f));
    Vector3 v = WorldToViewportPoint(cam, p);
    EXPECT_TRUE(Near(ViewportToWorldPoint(cam, v), p, 1e-3f));
    // This holds because pixelRect starts at x = 0; with an offset, its x would have to be added.
    EXPECT_NEAR(s.x, v.x * 1280, 1e-2f);
    // z is the distance along the camera's forward axis.
    EXPECT_NEAR(v.z, Vector3::Dot(p - cam.position, cam.rotation * Vector3::forward), 1e-3f);
    // The ray through the screen point passes through the world point.
    Ray r = ScreenPointToRay(cam, s);
    // The ray starts on the near plane, not at the camera position, so the direction is measured
    // from its own origin.
    Vector3 toP = p - r.origin;
    EXPECT_TRUE(Near(r.direction, toP.normalized(), 1e-4f));
  }
}

TEST(CameraMath, CenterRayIsForwardFromNearPlane) {
  CameraView cam = TiltedCamera();
  Vector3 fwd = cam.rotation * Vector3::forward;
  // (640, 360) is the middle of 1280 by 720. A ray ignores the z given to it: 0 here and 123 below
  // both give the forward direction.
  Ray r = ScreenPointToRay(cam, {640, 360, 0});
  EXPECT_TRUE(Near(r.direction, fwd, 1e-5f));
  EXPECT_TRUE(Near(r.origin, cam.position + fwd * cam.nearClip, 1e-4f));
  Ray v = ViewportPointToRay(cam, {0.5f, 0.5f, 123});
  EXPECT_TRUE(Near(v.direction, fwd, 1e-5f));
  // A point straight ahead lands in the screen centre.
  EXPECT_TRUE(Near(WorldToScreenPoint(cam, cam.position + fwd * 42.0f), {640, 360, 42}, 1e-2f));
}

TEST(CameraMath, ViewportCornersAreFrustumCorners) {
  CameraView cam;  // at the origin looking down +z
  cam.fieldOfView = 90;
  cam.pixelRect = {0, 0, 200, 100};
  float d = 10;
  // tan(45) = 1: half height d, half width d * aspect.
  EXPECT_TRUE(Near(ViewportToWorldPoint(cam, {0, 0, d}), {-20, -10, 10}));
  // The width is twice the height, so at distance 10 the half height is 10 and the half width 20.
  EXPECT_TRUE(Near(ViewportToWorldPoint(cam, {1, 0, d}), {20, -10, 10}));
  EXPECT_TRUE(Near(ViewportToWorldPoint(cam, {1, 1, d}), {20, 10, 10}));
  EXPECT_TRUE(Near(ViewportToWorldPoint(cam, {0, 1, d}), {-20, 10, 10}));
  EXPECT_TRUE(Near(WorldToViewportPoint(cam, {20, 10, 10}), {1, 1, 10}));
  EXPECT_TRUE(Near(WorldToScreenPoint(cam, {-20, -10, 10}), {0, 0, 10}));
  // Up is up and right is right on screen.
  EXPECT_GT(WorldToViewportPoint(cam, {1, 0, 10}).x, 0.5f);
  EXPECT_GT(WorldToViewportPoint(cam, {0, 1, 10}).y, 0.5f);
  // Behind the camera: negative z.
  EXPECT_LT(WorldToViewportPoint(cam, {0, 0, -5}).z, 0.0f);
}

TEST(CameraMath, PixelRectOffsetAndAspectOverride) {
  CameraView cam;
  cam.pixelRect = {100, 50, 400, 200};
  // A point straight ahead lands in the middle of the rectangle, not of the window: 100 + 400 / 2
  // = 300 and 50 + 200 / 2 = 150.
  EXPECT_TRUE(Near(WorldToScreenPoint(cam, {0, 0, 5}), {300, 150, 5}, 1e-3f));
  // The offset is removed before scaling: (100 - 100) / 400 = 0 and (250 - 50) / 200 = 1. z passes
  // through unchanged.
  EXPECT_TRUE(Near(ScreenToViewportPoint(cam, {100, 250, 1}), {0, 1, 1}));
  EXPECT_TRUE(Near(ViewportToScreenPoint(cam, {1, 0, 2}), {500, 50, 2}));
  EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
  // An override of 1 replaces the 400 / 200 = 2 taken from the rectangle.
  cam.aspectOverride = 1.0f;
  EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
}

TEST(CameraMath, MatricesAgreeWithPointMathAndGlm) {
  CameraView cam = TiltedCamera();
  Matrix4x4 view = WorldToCamera(cam);
  Matrix4x4 proj = Projection(cam);
  // glm's lookAtLH gives a +z-forward view space; ours is the same with z flipped.
  Vector3 fwd = cam.rotation * Vector3::forward, up = cam.rotation * Vector3::up;
  glm::mat4 lh = glm::lookAtLH(G(cam.position), G(cam.position + fwd), G(up));
  glm::mat4 flipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
  // The flip goes on the left because it applies after the world point has been brought into view
  // space.
  EXPECT_TRUE(Near(view, flipZ * lh, 1e-4f));
  // Right-handed with depth from -1 to 1, which fits a view space where points in front have
  // negative z.
  EXPECT_TRUE(Near(proj, glm::perspectiveRH_NO(glm::radians(50.0f), 1280.0f / 720.0f, 0.5f, 500.0f)));
  EXPECT_TRUE(Near(CameraToWorld(cam) * view, glm::mat4(1.0f), 1e-4f));
  for (const Vector3& p : {Vector3{10, 0, 0}, Vector3{0, 5, 20}}) {
    Vector3 ndc = (proj * view).MultiplyPoint(p);
    Vector3 vp = WorldToViewportPoint(cam, p);
    // Normalized coordinates run from -1 to 1, so halving and adding 0.5 gives the viewport's 0 to
    // 1.
    EXPECT_NEAR(vp.x, ndc.x * 0.5f + 0.5f, 1e-4f);
    EXPECT_NEAR(vp.y, ndc.y * 0.5f + 0.5f, 1e-4f);
    // View-space z is negative in front of the camera, so it is negated to match the positive
    // viewport distance.
    EXPECT_NEAR(vp.z, -view.MultiplyPoint3x4(p).z, 1e-3f);
  }
}
