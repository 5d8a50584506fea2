// Taps and drags, the glide and its stop, the spring-back, pinch zoom with its rubber band,
// animated moves and zooms, and the input event system during animations.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraTestSupport.h"
#include "Platform/UI/Selectable.h"

namespace {

using Client::WorldCamera;
using plat::Vector2;
using plat::Vector3;
using worldtest::CameraTest;
using worldtest::Near;

class Motion : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    Zoom(5000);  // about 90 units of ground in view
    wc->AddMapClickListner([this](float x, float z) { clicks.push_back({x, z}); });
  }
  std::vector<Vector2> clicks;
};

TEST_F(Motion, NinePixelsIsATapAndTenIsNot) {
  for (int dx : {9, 10, -9, -10}) {
    clicks.clear();
    input->began(960, 540);
    input->ended(960 + dx, 540);
    EXPECT_EQ(clicks.size(), std::abs(dx) < 10 ? 1u : 0u) << dx;
  }
  // The click names the ground point under the release.
  clicks.clear();
  input->began(960, 540);
  input->ended(960, 545);
  const Vector3 g = wc->GetTouchTerrainPos(cam, 960, 545);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_TRUE(Near(clicks[0], {g.x, g.z}));
  EXPECT_TRUE(Near(wc->GetTouchMovePos(), {g.x, g.z}));
  // Over the interface, after a drag, or with clicks off: none.
  clicks.clear();
  input->touchedUI = true;
  input->began(960, 540);
  input->ended(960, 540);
  input->touchedUI = false;
  input->began(960, 540);
  input->moved(961, 540);
  input->ended(960, 540);
  EXPECT_TRUE(Near(wc->GetTouchMovePos(), {-999, -999}));
  wc->SetCanClick(false);
  input->began(960, 540);
  input->ended(960, 540);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(Motion, SelectedButtonsDecideTheClick) {
  ui->button = {true, "ALLOW_MAP_CLICK", true};
  input->began(960, 540);
  input->ended(960, 540);
  EXPECT_EQ(clicks.size(), 1u);
  ui->button = {true, "OkButton", true};  // an interactable button takes the release
  input->began(960, 540);
  input->ended(960, 540);
  EXPECT_EQ(clicks.size(), 1u);
  ui->button = {true, "OkButton", false};
  input->began(960, 540);
  input->ended(960, 540);
  EXPECT_EQ(clicks.size(), 2u);
  // Guide mode: a tap clicks, the finger stays down.
  ui->button = {true, "BLOCK_UI_ONLY_WITH_ARROW", true};
  input->began(960, 540);
  input->ended(962, 540);
  EXPECT_EQ(clicks.size(), 3u);
  EXPECT_TRUE(wc->isTouching);
  input->ended(990, 540);  // no tap: nothing
  EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(Motion, TheDefaultSeamReadsTheSelectedButtonAndTheWindowManager) {
  Client::WorldUiSeam::Install(nullptr);
  EXPECT_FALSE(Client::WorldUiSeam::Current().IsHasPopView());  // no window manager
  plat::GameObject* ok = plat::GameObject::Create("OkButton");
  auto* button = ok->AddComponent<plat::Button>();
  events->SetSelectedGameObject(ok);
  input->began(960, 540);
  input->ended(960, 540);
  EXPECT_TRUE(clicks.empty());
  button->interactable = false;
  input->began(960, 540);
  input->ended(960, 540);
  EXPECT_EQ(clicks.size(), 1u);
  button->interactable = true;
  ok->SetName("ALLOW_MAP_CLICK");
  input->began(960, 540);
  input->ended(960, 540);
  EXPECT_EQ(clicks.size(), 2u);
  events->SetSelectedGameObject(plat::GameObject::Create("NoButton"));
  EXPECT_FALSE(Client::WorldUiSeam::Current().GetSelectedButton().present);
}

TEST_F(Motion, ADragKeepsTheGrabbedGroundUnderTheFinger) {
  const float lodBefore = lod()->GetLodDistance();
  input->began(960, 540);
  const Vector3 grabbed = wc->touchStartTerrainPos;
  input->moved(700, 300);
  EXPECT_TRUE(Near(wc->GetTouchTerrainPos(cam, 700, 300), grabbed, 0.05f));
  input->moved(1200, 800);
  EXPECT_TRUE(Near(wc->GetTouchTerrainPos(cam, 1200, 800), grabbed, 0.05f));
  EXPECT_TRUE(wc->IsSlipping());
  EXPECT_EQ(lod()->GetLodDistance(), lodBefore);  // drags do not report
  wc->SetCanDrag(false);
  const Vector2 c = wc->viewCenter;
  input->moved(100, 100);
  EXPECT_TRUE(Near(wc->viewCenter, c));
}

TEST_F(Motion, AFlickGlidesDecaysAndStops) {
  input->began(960, 540);
  wc->isDragging = true;
  const std::int64_t now = plat::Time::realtimeMilliseconds();
  wc->dragHistory = {{now - 100, 10}, {now - 50, 10}, {now, 10}, {now - 101, 50}};  // the last is too old
  wc->dragDir = {1, 0, 0};
  input->ended(900, 540);
  EXPECT_NEAR(wc->releaseSpeed.magnitude(), 0.3f, 1e-5f);
  EXPECT_TRUE(clicks.empty());
  // 0.18 s later the step per millisecond is e^-1 of that.
  plat::Time::AdvanceRealtime(0.18);
  const Vector2 before = wc->viewCenter;
  const Vector3 m = wc->UpdateInertial(cam, 10);
  EXPECT_NEAR(m.magnitude(), 0.3f * std::exp(-1.0f) * 10, 1e-3f);
  EXPECT_NEAR(wc->viewCenter.x - before.x, m.x, 1e-3f);
  // Stops once below 0.001 per ms (about 1 s here) and by 2 s at the latest.
  Frames(50, 20);
  EXPECT_EQ(wc->releaseTimeStamp, 0);
  const Vector2 rest = wc->viewCenter;
  Frames(10, 20);
  EXPECT_TRUE(Near(wc->viewCenter, rest));
}

TEST_F(Motion, AReleaseInTheSameMillisecondHasAFiniteSpeed) {
  input->began(960, 540);
  wc->isDragging = true;
  wc->dragHistory = {{plat::Time::realtimeMilliseconds(), 5}};
  wc->dragDir = {0, 0, 1};
  input->ended(960, 700);
  EXPECT_NEAR(wc->releaseSpeed.magnitude(), 5.0f, 1e-5f);  // over one millisecond
  Frames(3, 20);
  EXPECT_TRUE(std::isfinite(wc->viewCenter.x) && std::isfinite(wc->viewCenter.y));
  EXPECT_TRUE(std::isfinite(cam->transform()->position().z));
}

TEST_F(Motion, SpringsBackWithin150msAndNoFurther) {
  wc->enableReboundXY = true;
  wc->ViewTerrainPos(500, 500, WorldCamera::INVALID_FLOAT_VALUE, nullptr);
  wc->SetCameraPosByViewPos(cam, {1003, 0, 500}, false);
  int ms = 0;
  float minSeen = 2000;
  while (wc->viewCenter.x > 1000.0f && ms < 1000) {
    Frames(1, 10);
    ms += 10;
    minSeen = std::min(minSeen, wc->viewCenter.x);
  }
  EXPECT_LE(ms, 150);
  EXPECT_EQ(wc->viewCenter.x, 1000.0f);
  EXPECT_GE(minSeen, 1000.0f);
  Frames(5, 10);
  EXPECT_EQ(wc->viewCenter.x, 1000.0f);
  EXPECT_EQ(wc->m_moveReboundSpeedX, 0.0f);
}

TEST_F(Motion, WithoutSpringBackADragFarOutsideIsCutOutwardOnly) {
  wc->worldMaxX = 500;
  wc->SetCameraPosByViewPos(cam, {506, 0, 500}, false);  // 6 units right of the edge
  input->began(960, 540);
  input->moved(900, 540);  // the view would go further right
  EXPECT_NEAR(wc->viewCenter.x, 506.0f, 1e-4f);
  input->moved(1100, 540);  // back toward the inside
  EXPECT_LT(wc->viewCenter.x, 506.0f);
  // Spring-back on: outside the edge a drag is slowed, half as far at the edge itself.
  wc->enableReboundXY = true;
  EXPECT_NEAR(wc->CalcSlowDrag(2.0f, 500.001f, 0, 500, 10), 1.0f, 1e-3f);
  EXPECT_EQ(wc->CalcSlowDrag(2.0f, 500.0f, 0, 500, 10), 2.0f);  // inside (on the edge): unchanged
  EXPECT_NEAR(wc->CalcSlowDrag(2.0f, 505.0f, 0, 500, 10), 0.25f, 1e-5f);
  EXPECT_NEAR(wc->CalcSlowDrag(2.0f, 520.0f, 0, 500, 10), 0.0f, 1e-5f);
  EXPECT_EQ(wc->CalcSlowDrag(-2.0f, 520.0f, 0, 500, 10), -2.0f);
  EXPECT_EQ(wc->CalcSlowDrag(2.0f, 520.0f, 0, 500, 0), 2.0f);  // no band: unchanged
}

TEST_F(Motion, PinchRubberBandStopsAtTheFloorAndSpringsBackIn500ms) {
  Zoom(82.4551f);  // the soft minimum
  const float S = wc->getcamraInfo_min_dxf(), F = wc->getcamraInfo_limit_min_dxf();
  input->zoomBegin(-1, -1);
  for (int i = 0; i < 5; ++i) input->zoomed(960, 540, 0.5f);
  EXPECT_NEAR(Dxf(), F, 1e-3f);
  EXPECT_NEAR(lod()->GetLodDistance(), F, 1e-3f);
  // Spring-back: no finger, no glide; the whole band in 500 ms.
  Frames(1, 0);  // the frame that ends the pinch
  Frames(24, 20);
  EXPECT_LT(Dxf(), S - 1e-3f);
  Frames(1, 20);
  EXPECT_NEAR(Dxf(), S, 1e-3f);
  EXPECT_NEAR(lod()->GetLodDistance(), S, 1e-3f);
  // A pop-up window blocks pinches.
  ui->popView = true;
  input->zoomBegin(-1, -1);
  input->zoomed(960, 540, 2.0f);
  EXPECT_NEAR(Dxf(), S, 1e-3f);
  ui->popView = false;
  input->zoomed(960, 540, 2.0f);
  EXPECT_NEAR(Dxf(), 2 * S, 1e-2f);
  input->zoomed(960, 540, NAN);
  EXPECT_EQ(Logged(plat::LogType::Error, "zoom ratio"), 1);
}

TEST_F(Motion, APinchKeepsTheGroundUnderTheFingers) {
  input->zoomBegin(-1, -1);
  const Vector3 before = wc->GetTouchTerrainPos(cam, 400, 300);
  input->zoomed(400, 300, 0.8f);
  EXPECT_NEAR(Dxf(), 4000.0f, 0.5f);
  EXPECT_TRUE(Near(wc->GetTouchTerrainPos(cam, 400, 300), before, 0.05f));
}

TEST_F(Motion, AnimatedMovesJumpReplaceAndKeepAMinimumSpeed) {
  int first = 0, second = 0;
  wc->ViewTerrainPos(600, 600, WorldCamera::INVALID_FLOAT_VALUE, [&] { ++first; });
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(Near(wc->viewCenter, {600, 600}));
  wc->ViewTerrainPos(700, 600, 1000, [&] { ++first; });
  Frames(2, 20);
  EXPECT_TRUE(wc->IsMovingToPos());
  wc->ViewTerrainPos(650, 650, 1000, [&] { ++second; });  // jumps, only this one calls back
  EXPECT_TRUE(Near(wc->viewCenter, {650, 650}));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(wc->IsMovingToPos());
  // One unit in "1000 ms" is slower than 5 units a second: it takes 200 ms.
  int done = 0;
  wc->ViewTerrainPos(651, 650, 1000, [&] { ++done; });
  Frames(9, 20);
  EXPECT_EQ(done, 0);
  EXPECT_GT(wc->viewCenter.x, 650.0f);
  Frames(1, 20);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(Near(wc->viewCenter, {651, 650}));
  // Targets are kept inside the world rectangle.
  wc->ViewTerrainPos(-50, 2000, WorldCamera::INVALID_FLOAT_VALUE, nullptr);
  EXPECT_TRUE(Near(wc->viewCenter, {0, 1000}));
  // Setting the flag false stops a move where it is, without its callback.
  wc->ViewTerrainPos(100, 1000, 1000, [&] { ++done; });
  Frames(5, 20);
  wc->SetIsMovingToPos(false);
  const Vector2 stopped = wc->viewCenter;
  Frames(60, 20);
  EXPECT_TRUE(Near(wc->viewCenter, stopped));
  EXPECT_EQ(done, 1);
}

TEST_F(Motion, AnimatedZoomsEaseCallBackAndKeepTheScreenAnchor) {
  int a = 0, b = 0;
  wc->SetCameraDxf(3000, 500, [&] { ++a; });
  Frames(5, 20);
  const float mid = Dxf();
  EXPECT_LT(mid, 5000.0f);
  EXPECT_GT(mid, 3000.0f);
  EXPECT_NEAR(lod()->GetLodDistance(), mid, 0.1f);
  Frames(20, 20);
  EXPECT_EQ(a, 1);
  EXPECT_NEAR(Dxf(), 3000.0f, 0.05f);
  // An anchored zoom holds the ground that lies under its screen point with each step's new field
  // of view at the old position: it runs much less than in a zoom about the centre.
  const Vector3 g = wc->GetTouchTerrainPos(cam, 300, 200);
  wc->SetCameraDxfAtScreenPos(1500, 200, {300, 200}, [&] { ++b; });
  Frames(3, 20);
  const float anchoredDrift = (wc->GetTouchTerrainPos(cam, 300, 200) - g).magnitude();
  // A second zoom while one runs is ignored; SetCameraDxf still drops the anchor.
  wc->SetCameraDxf(8000, 100, [&] { a += 10; });
  EXPECT_TRUE(Near(wc->autoZoomScreenPos, WorldCamera::INVALID_VECTOR2));
  Frames(20, 20);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_NEAR(Dxf(), 1500.0f, 0.05f);
  Zoom(3000);
  const Vector3 c0 = wc->GetTouchTerrainPos(cam, 300, 200);
  wc->SetCameraDxf(1500, 200, nullptr);
  Frames(3, 20);
  const float centreDrift = (wc->GetTouchTerrainPos(cam, 300, 200) - c0).magnitude();
  EXPECT_LT(anchoredDrift, 0.5f * centreDrift) << anchoredDrift << " " << centreDrift;
  Frames(20, 20);
  // At once (-999): calls back within the call and clears the anchor. The ground it holds is the
  // one under the anchor with the new field of view, seen from where the camera stood.
  Zoom(1500);
  float dist, fov;
  ASSERT_TRUE(wc->GetDistFovByDxf(2500, dist, fov));
  const float oldFov = cam->fieldOfView;
  cam->fieldOfView = fov;
  const Vector3 g0 = wc->GetTouchTerrainPos(cam, 1500, 900);
  cam->fieldOfView = oldFov;
  wc->SetCameraDxfAtScreenPos(2500, WorldCamera::INVALID_FLOAT_VALUE, {1500, 900}, [&] { ++b; });
  EXPECT_EQ(b, 2);
  EXPECT_TRUE(Near(wc->GetTouchTerrainPos(cam, 1500, 900), g0, 0.02f));
  EXPECT_TRUE(Near(wc->autoZoomScreenPos, WorldCamera::INVALID_VECTOR2));
}

TEST_F(Motion, EasingAndCurves) {
  EXPECT_FLOAT_EQ(WorldCamera::Easing(0), 0);
  EXPECT_NEAR(WorldCamera::Easing(0.35f), 0.175f, 1e-6f);
  EXPECT_NEAR(WorldCamera::Easing(0.7f), 0.7f, 1e-6f);
  EXPECT_NEAR(WorldCamera::Easing(0.775f), 0.85f, 1e-6f);
  EXPECT_FLOAT_EQ(WorldCamera::getValueFromCurve({}, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(WorldCamera::getValueFromCurve({0, 1, 0}, 0.25f), 0.5f);
  EXPECT_FLOAT_EQ(WorldCamera::getValueFromCurve({0, 1, 0}, -1), 0);
  EXPECT_FLOAT_EQ(WorldCamera::getValueFromCurve({0, 1, 0.5f}, 2), 0.5f);
}

TEST_F(Motion, TheInputEventSystemIsOffExactlyWhileAnAnimationRuns) {
  EXPECT_TRUE(events->enabled());
  wc->ViewTerrainPos(600, 600, 500, nullptr);
  EXPECT_FALSE(events->enabled());
  Frames(30, 20);
  EXPECT_TRUE(events->enabled());
  wc->SetCameraDxf(3000, 200, nullptr);
  EXPECT_FALSE(events->enabled());
  wc->ViewTerrainPos(500, 600, 500, nullptr);
  Frames(12, 20);  // the zoom ends first; the move still runs
  EXPECT_FALSE(events->enabled());
  Frames(20, 20);
  EXPECT_TRUE(events->enabled());
  wc->SetAllowTouchWhenMovingOrZooming(true);
  wc->SetCameraDxf(2000, 200, nullptr);
  EXPECT_TRUE(events->enabled());
  // Touches are ignored while an animation runs.
  input->began(960, 540);
  EXPECT_FALSE(wc->isTouching);
}

}  // namespace
