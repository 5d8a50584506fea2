/*
 * Checks how a camera maps between world, viewport and screen, and which cameras the static
 * lookups find. A table of placements drives the round-trip test, which derives its expected
 * values from the transform, the pixel rect and the field of view; a second test uses numbers
 * worked by hand. The lookup tests enable, disable, destroy and clone cameras and watch the shared
 * camera list, whose order decides which one is main. That list outlives a single test, so the
 * fixture's reset has to empty it. The final test runs in a child process, since it is about
 * process exit.
 */
#include <cmath>
#include <optional>

#include "PhysicsTestSupport.h"
#include "Platform/Physics/BoxCollider.h"
#include "Platform/Physics/Camera.h"

namespace {

using namespace plat;
using phystest::Near;
using phystest::PhysicsTest;

class CameraTest : public PhysicsTest {
 protected:
  // Cameras are marked as main unless told otherwise, so the order in which a test creates them
  // matters to Camera::main().
  static Camera* MakeCamera(const char* name, bool isMain = true) {
    Camera* c = GameObject::Create(name)->AddComponent<Camera>();
    c->isMainCamera = isMain;
    return c;
  }
};

struct Placement {
  Vector3 position;
  Vector3 euler;
  Vector3 scale = Vector3::one;
};

// One row of the round-trip test. The local placement is relative to the parent if there is one
// and to the world otherwise. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits or underscores.
struct ConversionCase {
  const char* name;
  Placement local;
  std::optional<Placement> parent;
  float fov;
  std::optional<Rect> pixelRect;  // the screen otherwise
  float aspect;                   // 0: from the pixel rect
};

const ConversionCase kConversionCases[] = {
    {"identity", {}, std::nullopt, 60.0f, std::nullopt, 0.0f},
    {"movedAndRotated", {{10, 5, -3}, {30, 45, 10}}, std::nullopt, 45.0f, std::nullopt, 0.0f},
    {"nonSquareOffsetRect", {{-4, 2, 7}, {0, -120, 0}}, std::nullopt, 75.0f, Rect(100, 50, 800, 200), 0.0f},
    {"aspectOverride", {{1, 1, 1}, {-15, 200, 0}}, std::nullopt, 30.0f, Rect(0, 0, 640, 480), 2.0f},
    {"underScaledRotatedParent", {{0, 0, 1}, {20, 0, 0}}, Placement{{3, 0, 0}, {0, 90, 0}, {2, 2, 2}}, 50.0f,
     std::nullopt, 0.0f},
};

class CameraConversions : public CameraTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(CameraConversions, RoundTripsCornersCentreRayAndMatrices) {
  const ConversionCase& k = GetParam();
  GameObject* g = GameObject::Create("cam");
  if (k.parent) {
    GameObject* p = GameObject::Create("rig");
    p->transform().SetLocalPosition(k.parent->position);
    p->transform().SetLocalEulerAngles(k.parent->euler);
    p->transform().SetLocalScale(k.parent->scale);
    g->transform().SetParent(&p->transform(), false);
  }
  // Set after SetParent, so these values are relative to the rig.
  g->transform().SetLocalPosition(k.local.position);
  g->transform().SetLocalEulerAngles(k.local.euler);
  Camera* cam = g->AddComponent<Camera>();
  cam->fieldOfView = k.fov;
  if (k.pixelRect) cam->SetPixelRect(*k.pixelRect);
  if (k.aspect > 0.0f) cam->SetAspect(k.aspect);

  const Transform& t = g->transform();
  const Vector3 pos = t.position(), fwd = t.forward();
  const Rect r = cam->pixelRect();
  // An explicit aspect wins over the rect: the aspectOverride row expects 2 although 640 / 480 is
  // 1.33.
  const float aspect = k.aspect > 0.0f ? k.aspect : r.width / r.height;
  EXPECT_FLOAT_EQ(cam->aspect(), aspect);

  // world -> screen -> world and world -> viewport -> world, points in front in camera space
  for (Vector3 local : {Vector3(0, 0, 5), Vector3(1, -2, 10), Vector3(-3, 1, 50), Vector3(0.2f, 0.1f, 0.5f)}) {
    // The point is built from position and rotation without scale, so under the rig scaled by 2
    // the depth must still come back in world units.
    const Vector3 w = pos + t.rotation() * local;
    const Vector3 s = cam->WorldToScreenPoint(w);
    EXPECT_NEAR(s.z, local.z, 1e-3f);
    EXPECT_TRUE(Near(cam->ScreenToWorldPoint(s), w)) << local.z;
    EXPECT_TRUE(Near(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(w)), w));
    EXPECT_TRUE(Near(cam->ScreenToViewportPoint(s), cam->WorldToViewportPoint(w)));
  }

  // Viewport corners land on the pixel rect's corners, and the frustum's edges make the field of view.
  const float d = 20.0f;
  const Vector3 corners[] = {{0, 0, d}, {1, 0, d}, {1, 1, d}, {0, 1, d}};
  for (const Vector3& v : corners) {
    const Vector3 s = cam->WorldToScreenPoint(cam->ViewportToWorldPoint(v));
    // For the rect (100, 50, 800, 200) the viewport corner (1, 1) must land on (900, 250).
    EXPECT_NEAR(s.x, r.x + v.x * r.width, 1e-2f);
    EXPECT_NEAR(s.y, r.y + v.y * r.height, 1e-2f);
    EXPECT_TRUE(Near(cam->ViewportToScreenPoint(v), {r.x + v.x * r.width, r.y + v.y * r.height, d}));
  }
  const float halfV = k.fov * 0.5f;
  // The field of view is vertical, and the aspect scales the tangent, not the angle. With 75
  // degrees and an aspect of 4 the half width is atan(4 * tan(37.5)), about 72 degrees.
  const float halfH = std::atan(aspect * std::tan(halfV * Mathf::Deg2Rad)) * Mathf::Rad2Deg;
  EXPECT_NEAR(Vector3::Angle(cam->ViewportToWorldPoint({0.5f, 1, d}) - pos, fwd), halfV, 1e-2f);
  EXPECT_NEAR(Vector3::Angle(cam->ViewportToWorldPoint({1, 0.5f, d}) - pos, fwd), halfH, 1e-2f);
  // Depth is measured along the forward axis, not along the line to the corner, which is longer
  // than d.
  EXPECT_NEAR(Vector3::Dot(cam->ViewportToWorldPoint({0, 1, d}) - pos, fwd), d, 1e-3f);

  // The centre ray is the forward axis from the near plane, by viewport and by screen.
  for (const Ray& ray : {cam->ViewportPointToRay({0.5f, 0.5f, 123}), cam->ScreenPointToRay(Vector3(r.center()))}) {
    EXPECT_TRUE(Near(ray.direction, fwd));
    // The 123 passed as viewport z has no effect: the ray starts on the near plane.
    EXPECT_TRUE(Near(ray.origin, pos + fwd * cam->nearClipPlane));
  }
  // A corner ray passes through the corner's world point.
  const Ray cr = cam->ScreenPointToRay({r.xMax(), r.yMin(), 0});
  const Vector3 cw = cam->ViewportToWorldPoint({1, 0, d});
  // Measured from the ray's origin on the near plane, which is not the camera's position.
  EXPECT_TRUE(Near(cr.direction, (cw - cr.origin).normalized()));

  // Projection after the view matrix agrees with the viewport point.
  const Vector3 w = pos + t.rotation() * Vector3(2, -1, 15);
  // MultiplyPoint has to divide by w here, because the projection is a perspective one. The result
  // runs from -1 to 1 and the viewport from 0 to 1, hence v * 2 - 1 below.
  const Vector3 ndc = (cam->projectionMatrix() * cam->worldToCameraMatrix()).MultiplyPoint(w);
  const Vector3 v = cam->WorldToViewportPoint(w);
  EXPECT_NEAR(ndc.x, v.x * 2 - 1, 1e-4f);
  EXPECT_NEAR(ndc.y, v.y * 2 - 1, 1e-4f);
  EXPECT_TRUE(Near(cam->cameraToWorldMatrix().MultiplyPoint3x4(cam->worldToCameraMatrix().MultiplyPoint3x4(w)), w));
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraConversions, ::testing::ValuesIn(kConversionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, HandWorkedProjections) {
  Camera* cam = MakeCamera("cam");
  cam->fieldOfView = 90.0f;
  cam->SetPixelRect({0, 0, 200, 100});  // aspect 2
  // At 90 degrees the half height at depth 2 is 2, and with aspect 2 the half width is 4. So x = 2
  // and y = 1 are each half way from the centre to the edge: viewport 0.75, pixels 150 and 75.
  EXPECT_TRUE(Near(cam->WorldToScreenPoint({2, 1, 2}), {150, 75, 2}));
  EXPECT_TRUE(Near(cam->WorldToViewportPoint({-2, -1, 2}), {0.25f, 0.25f, 2}));
  // Behind the camera the depth is negative.
  EXPECT_LT(cam->WorldToViewportPoint({0, 0, -5}).z, 0.0f);

  // Turned to look down +x from (10, 0, 0): its right is -z.
  cam->transform()->SetPosition({10, 0, 0});
  cam->transform()->SetEulerAngles({0, 90, 0});
  EXPECT_TRUE(Near(cam->WorldToScreenPoint({12, 0, 0}), {100, 50, 2}));
  // Depth is 12 - 10 = 2, and z = -2 lies 2 to the right, half of the half width 4.
  EXPECT_TRUE(Near(cam->WorldToViewportPoint({12, 0, -2}), {0.75f, 0.5f, 2}));
  // Pixel x = 200 is the right edge, where the ray goes 2 to the right for each 1 forward.
  EXPECT_TRUE(Near(cam->ScreenPointToRay({200, 50}).direction, Vector3(1, 0, -2).normalized()));  // aspect 2
}

TEST_F(CameraTest, FollowsItsTransformAndTheScreenOnEveryCall) {
  // The lambda is called on the spot and passes on the current settings with a new screen size, so
  // the other settings are kept.
  Application::Configure([] {
    AppSettings s = Application::Settings();
    s.screenWidth = 800;
    s.screenHeight = 600;
    return s;
  }());
  GameObject* rig = GameObject::Create("rig");
  Camera* cam = MakeCamera("cam");
  cam->transform()->SetParent(&rig->transform());
  EXPECT_EQ(cam->pixelRect().width, 800.0f);
  EXPECT_EQ(cam->pixelHeight(), 600);
  EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 600.0f);

  const Vector3 target{0, 0, 10};
  EXPECT_TRUE(Near(cam->WorldToScreenPoint(target), {400, 300, 10}));
  rig->transform().SetPosition({0, 0, 5});
  // Just the parent moved, and the depth drops from 10 to 5, so the camera cannot keep a view
  // matrix from an earlier call.
  EXPECT_TRUE(Near(cam->WorldToScreenPoint(target), {400, 300, 5}));
  rig->transform().SetEulerAngles({0, 180, 0});
  // The rig at z = 5 now looks towards -z, which puts the target 5 behind the camera.
  EXPECT_NEAR(cam->WorldToViewportPoint(target).z, -5.0f, 1e-4f);
  EXPECT_TRUE(Near(cam->ViewportPointToRay({0.5f, 0.5f}).direction, Vector3::back));

  Application::Configure([] {
    AppSettings s = Application::Settings();
    s.screenWidth = 100;
    s.screenHeight = 100;
    return s;
  }());
  EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
  cam->SetAspect(3.0f);
  EXPECT_FLOAT_EQ(cam->aspect(), 3.0f);
  cam->ResetAspect();
  cam->SetPixelRect({10, 10, 40, 20});
  // With the override gone the aspect comes from the rect again: 40 / 20.
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  cam->ResetPixelRect();
  EXPECT_EQ(cam->pixelWidth(), 100);
}

TEST_F(CameraTest, MainIsNullWithoutAMarkedEnabledActiveCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* plain = MakeCamera("plain", false);
  EXPECT_EQ(Camera::main(), nullptr);
  plain->isMainCamera = true;
  EXPECT_EQ(Camera::main(), plain);
  plain->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  plain->SetEnabled(true);
  plain->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // An inactive object's camera leaves the full list as well, not just the main lookup.
  EXPECT_EQ(Camera::allCamerasCount(), 0);
}

TEST_F(CameraTest, MainWithTwoAndAfterDestroy) {
  Camera* a = MakeCamera("a");
  Camera* b = MakeCamera("b");
  // Both are marked, so the one enabled first wins.
  EXPECT_EQ(Camera::main(), a);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a, b}));

  Destroy(a->gameObject());  // deferred, but gone for lookups at once
  EXPECT_EQ(Camera::main(), b);
  EXPECT_EQ(Camera::allCamerasCount(), 1);
  PlayerLoop::Step(0.1f);
  // The step carries out the deferred destruction, which must not disturb the entry for b.
  EXPECT_EQ(Camera::main(), b);

  // Re-enabling puts a camera after those already enabled.
  Camera* c = MakeCamera("c");
  b->SetEnabled(false);
  b->SetEnabled(true);
  // The order is now c, b.
  EXPECT_EQ(Camera::main(), c);
  // Here just the component is destroyed; further down it is the whole object.
  DestroyImmediate(c);
  EXPECT_EQ(Camera::main(), b);
  DestroyImmediate(b->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, AllCamerasAndTheNonAllocatingCopy) {
  Camera* a = MakeCamera("a", false);
  Camera* b = MakeCamera("b", false);
  Camera* c = MakeCamera("c", false);
  b->SetEnabled(false);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a, c}));
  Camera* out[1] = {nullptr};
  // Two cameras are enabled but one slot is given: the return value is the number written, not the
  // number available.
  EXPECT_EQ(Camera::GetAllCameras(out), 1);
  EXPECT_EQ(out[0], a);
  EXPECT_EQ(Camera::GetAllCameras({}), 0);
}

TEST_F(CameraTest, ClonesRegisterOnTheirOwnAndResetForgetsAll) {
  Camera* a = MakeCamera("a");
  a->fieldOfView = 35.0f;
  GameObject* clone = Instantiate(*a->gameObject());
  ASSERT_NE(clone, nullptr);
  Camera* ac = clone->GetComponent<Camera>();
  ASSERT_NE(ac, nullptr);
  EXPECT_EQ(ac->fieldOfView, 35.0f);
  // The clone adds its own entry instead of sharing or replacing that of its source.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a, ac}));
  Destroy(a->gameObject());
  // The clone can be main without being marked here, so isMainCamera was copied along with the
  // field of view.
  EXPECT_EQ(Camera::main(), ac);

  // Objects go without callbacks; the destructors take them off the list.
  for (int i = 0; i < 50; ++i) MakeCamera("many");
  PlayerLoop::Reset();
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCamerasCount(), 0);
  Camera* d = MakeCamera("d");
  // A marked camera left over from the loop would come earlier in the list and be returned instead
  // of d.
  EXPECT_EQ(Camera::main(), d);
}

TEST_F(CameraTest, UnattachedCameraSitsAtTheOrigin) {
  // There is no game object and so no transform to read; the camera then looks along +z from the
  // origin.
  Camera cam;
  cam.SetPixelRect({0, 0, 100, 100});
  EXPECT_TRUE(Near(cam.WorldToViewportPoint({0, 0, 4}), {0.5f, 0.5f, 4}));
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace

namespace {

// The scene runtime outlives the camera and collider lists at process exit; objects still in a
// scene then must not reach the lists.
TEST(PhysicsAtExit, ObjectsLeftInTheSceneAreSafe) {
  // In this style the child process runs the test binary afresh, so it does not inherit the state
  // left by earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in the child. std::exit destroys static objects while the camera and the box
  // are still in the scene, and a crash during that would change the exit status. Code 0 also
  // requires that the main camera was found just before.
  EXPECT_EXIT(
      {
        plat::Console::SetEcho(false);
        plat::PlayerLoop::Reset();
        plat::GameObject* g = plat::GameObject::Create("cam");
        g->AddComponent<plat::Camera>()->isMainCamera = true;
        g->AddComponent<plat::BoxCollider>();
        std::exit(plat::Camera::main() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
