// The camera infos, the zoom measure, positioning and its notifications.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraTestSupport.h"
#include "Client/World/Common.h"

namespace {

using Client::WorldCamera;
using plat::Vector2;
using plat::Vector3;
using worldtest::CameraTest;
using worldtest::Near;

TEST_F(CameraTest, InitialisesFromItsPlacement) {
  EXPECT_EQ(wc->cameraInfoList.size(), 3u);
  EXPECT_TRUE(Near(wc->viewCenter, {500, 500}));
  EXPECT_NEAR(wc->cameraView_dist, 15.47f, 1e-3f);
  EXPECT_NEAR(Dxf(), 82.4551f, 1e-3f);
  EXPECT_FALSE(wc->IsMovingToPos());
  EXPECT_EQ(wc->getCameraDxf("limit_min"), 76.691f);  // the float product is the listed value
  EXPECT_EQ(wc->getCameraDxf("limit_max"), 72750.0f);
  // An unknown name answers 0 and logs one error, which the next line counts.
  EXPECT_EQ(wc->getCameraDxf("nope"), 0.0f);
  EXPECT_EQ(Logged(plat::LogType::Error, WorldCamera::kMissingInfoError), 1);
  EXPECT_NEAR(Client::Common::GetLodDistance(), Dxf(), 1e-4f);
  EXPECT_NEAR(Client::Common::GetCameraDist(), 15.47f, 1e-3f);
  EXPECT_NEAR(Client::Common::GetCameraFov(), 5.33f, 1e-5f);
}

TEST_F(CameraTest, WaitsForTheInputServiceFrameByFrame) {
  Tavorine::CoreUtils::inputManager(nullptr);
  Tavorine::CoreUtils::ClearCore();
  // The fixture's camera component is already initialised, so it is replaced by one that has had
  // no input service since it was added.
  plat::EngineObject::DestroyImmediate(wc);
  wc = cam->gameObject()->AddComponent<WorldCamera>();
  Frames(2);
  EXPECT_TRUE(wc->cameraInfoList.empty());
  EXPECT_TRUE(wc->IsMovingToPos());  // not initialised: answers "moving"
  Tavorine::CoreUtils::inputManager(input);
  Frames(1);
  EXPECT_EQ(wc->cameraInfoList.size(), 3u);
  EXPECT_TRUE(input->began);
  EXPECT_FALSE(wc->IsMovingToPos());
}

// A custom limit of -1 leaves the limits of the infos in force, and so does a maximum of 0. Thus
// 50 is raised to 76.691 and 100000 lowered to 72750, while a custom maximum of 5000 turns 9000
// into 490.50 * 10.194, about 5000. A custom minimum only tightens: 100 lifts 90 to 100, but 50
// lies under 76.691 and changes nothing.
TEST_F(CameraTest, DistanceAndFieldOfViewTable) {
  struct Case {
    float custMax, custMin, dxf, dist, fov;
  } cases[] = {
      {-1, -1, 50, 14.47f, 5.3f},         {-1, -1, 100000, 2425, 30},    {-1, -1, 82.4551f, 15.47f, 5.33f},
      {-1, -1, 1000, 149.258f, 6.6998f},  {5000, -1, 9000, 490.50f, 10.194f}, {0, -1, 100000, 2425, 30},
      {-1, 100, 90, 0, 0},                {-1, 50, 50, 14.47f, 5.3f},
  };
  for (const Case& c : cases) {
    wc->customMaxDxf = c.custMax, wc->customMinDxf = c.custMin;
    // An output left unwritten would stay at -1 and match no row.
    float dist = -1, fov = -1;
    ASSERT_TRUE(wc->GetDistFovByDxf(c.dxf, dist, fov)) << c.dxf;
    // A dist of 0 marks the row that lists no pair, so only the product is checked.
    if (c.dist == 0) {  // customMinDxf 100: the pair for 100
      EXPECT_NEAR(dist * fov, 100.0f, 1e-3f);
    } else {
      EXPECT_NEAR(dist, c.dist, 0.01f) << c.dxf;
      EXPECT_NEAR(fov, c.fov, 0.001f) << c.dxf;
    }
    if (c.dxf == 1000) {
      EXPECT_NEAR(dist * fov, 1000.0f, 1e-3f);
    }
  }
  // The bisection against the closed form: (d0 + t dd)(f0 + t df) = dxf.
  for (float dxf : {100.0f, 777.0f, 12345.0f, 70000.0f}) {
    float dist, fov;
    ASSERT_TRUE(WorldCamera::GetDistFovWithTwoCameraInfo(15.47f, 5.33f, 2425, 30, dxf, dist, fov));
    // Multiplying out the product gives a*t*t + b*t + c = 0. As dxf exceeds d0 * f0, c is negative
    // and the larger root is the one between the two infos. For dxf 100, t is about 0.00132 and
    // the distance about 18.65.
    const double d0 = 15.47f, f0 = 5.33f, dd = 2425 - d0, df = 30 - f0;
    const double a = dd * df, b = d0 * df + f0 * dd, c = d0 * f0 - dxf;
    const double t = (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
    EXPECT_NEAR(dist, d0 + t * dd, 1e-3 * dist) << dxf;
  }
  float d, f;
  // The pair spans 10 * 10 = 100 to 20 * 20 = 400, so 500 has no answer.
  EXPECT_FALSE(WorldCamera::GetDistFovWithTwoCameraInfo(10, 10, 20, 20, 500, d, f));  // beyond the pair
  EXPECT_FALSE(wc->GetDistFovByDxf(NAN, d, f));
  EXPECT_EQ(Logged(plat::LogType::Error, "not a number"), 1);
}

TEST_F(CameraTest, BadListsOfInfosLeaveTheCameraUsableOrInactive) {
  using Info = WorldCamera::cameraInfoItem;
  // Out of order: only the pair that is in order answers.
  wc->ResetCamera({std::make_shared<Info>("limit_max", 2425, 30), std::make_shared<Info>("limit_min", 14.47f, 5.3f),
                   std::make_shared<Info>("min", 15.47f, 5.33f)});
  EXPECT_EQ(Logged(plat::LogType::Warning, "not in ascending dxf"), 1);
  float d, f;
  // The list runs 72750, 76.691, 82.4551. Only its last two neighbours ascend, so 80 falls between
  // them, while 1000 falls in no ascending pair.
  EXPECT_TRUE(wc->GetDistFovByDxf(80, d, f));
  EXPECT_FALSE(wc->GetDistFovByDxf(1000, d, f));
  const Vector3 before = cam->transform()->position();
  Zoom(1000);
  EXPECT_EQ(cam->transform()->position(), before);
  // Empty: inactive, the per-frame step does nothing, nothing breaks.
  wc->ResetCamera({});
  EXPECT_EQ(Logged(plat::LogType::Error, "no camera infos"), 1);
  EXPECT_EQ(wc->cameraInfo_min, nullptr);
  Frames(3);
  Zoom(500);
  // Zoom input that arrives without infos must neither move the camera nor make its position
  // non-finite.
  input->zoomBegin(-1, -1);
  input->zoomed(960, 540, 0.5f);
  EXPECT_TRUE(std::isfinite(cam->transform()->position().x));
  EXPECT_EQ(cam->transform()->position(), before);
}

TEST_F(CameraTest, ARaisedLowerLimitMovesTheCameraOutOnce) {
  Zoom(85);
  EXPECT_NEAR(Dxf(), 85.0f, 1e-3f);
  // The minimum becomes 82.4551 + 20 = 102.4551, which is above the current 85, so the next
  // positioning has to move the camera out.
  wc->setAdditionHeightForMinDxf(20);
  wc->ViewTerrainPos(500, 500, WorldCamera::INVALID_FLOAT_VALUE, nullptr);  // any positioning
  EXPECT_NEAR(Dxf(), 102.4551f, 1e-3f);
  EXPECT_NEAR(lod()->GetLodDistance(), 102.4551f, 1e-3f);  // reported
  wc->setAdditionHeightForMinDxf(10);  // lowering moves nothing
  wc->ViewTerrainPos(510, 500, WorldCamera::INVALID_FLOAT_VALUE, nullptr);
  EXPECT_NEAR(Dxf(), 102.4551f, 1e-3f);
  EXPECT_NEAR(wc->getcamraInfo_min_dxf(), 92.4551f, 1e-3f);
  // The lower limit rises in proportion to the minimum, not by the same amount: 10 * 76.691 /
  // 82.4551 is about 9.30, giving about 85.99.
  EXPECT_NEAR(wc->getcamraInfo_limit_min_dxf(), 76.691f + 10 * 76.691f / 82.4551f, 1e-3f);
}

TEST_F(CameraTest, PositioningLooksAheadAndReplacesNaN) {
  std::vector<Vector3> seen;
  wc->AddViewChange([&](float x, float y, float dxf) { seen.push_back({x, y, dxf}); });
  // Unequal cell sizes show that each axis looks ahead by its own: 0.2 * 10 * 0.6 = 1.2 in x and
  // 0.2 * 20 * 0.8 = 3.2 in y, so (504.2, 507.2) is reported.
  wc->gridSize = {10, 20};
  wc->SetCameraPosByViewPos(cam, {503, 0, 504}, true);  // moved by (3, 4): unit (0.6, 0.8)
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(Near(seen[0], {503 + 0.2f * 10 * 0.6f, 504 + 0.2f * 20 * 0.8f, Dxf()}));
  wc->SetCameraPosByViewPos(cam, {503, 0, 504}, true);  // no move: the centre itself
  EXPECT_TRUE(Near(seen[1], {503, 504, Dxf()}));
  // Each non-finite coordinate falls back to that of the last centre, here (503, 504).
  wc->SetCameraPosByViewPos(cam, {NAN, 0, INFINITY}, true);
  EXPECT_TRUE(Near(wc->viewCenter, {503, 504}));
  EXPECT_TRUE(Near(cam->transform()->position(), Vector3(503, 0, 504) - cam->transform()->forward() * wc->cameraView_dist));
  // Moves do not report the LOD distance; zooms do.
  const float lodBefore = lod()->GetLodDistance();
  wc->ViewTerrainPos(600, 600, WorldCamera::INVALID_FLOAT_VALUE, nullptr);
  EXPECT_EQ(lod()->GetLodDistance(), lodBefore);
  Zoom(3000);
  EXPECT_NEAR(lod()->GetLodDistance(), 3000.0f, 0.05f);
}

TEST_F(CameraTest, NotifiesThreeFramesAfterAMoveThenHalfASecondIntoTheSecond) {
  // Frames of 100 ms from a whole second on.
  plat::Time::AdvanceRealtime(std::ceil(plat::Time::realtimeSinceStartupAsDouble()) + 1.0 -
                              plat::Time::realtimeSinceStartupAsDouble());
  // From 3.4 the clock advances by 4 + 1 - 3.4 = 1.6 to 5.0. The expected times below hold only
  // from a whole second, because the later notifications depend on the position within the second.
  ASSERT_EQ(plat::Time::realtimeMilliseconds() % 1000, 0);
  const std::int64_t second = plat::Time::realtimeMilliseconds() / 1000;
  std::vector<std::int64_t> at;
  wc->AddViewChange([&](float, float, float) { at.push_back(plat::Time::realtimeMilliseconds() - second * 1000); });
  wc->ViewTerrainPos(520, 500, WorldCamera::INVALID_FLOAT_VALUE, nullptr);
  EXPECT_TRUE(wc->IsSlipping());
  Frames(13, 100);
  // The move notifies at 0 and on the next three frames, 400 is silent, and notifications resume
  // from 500 through 1000. The 13 frames run past 1000, so a late extra one would show up here.
  EXPECT_EQ(at, (std::vector<std::int64_t>{0, 100, 200, 300, 500, 600, 700, 800, 900, 1000}));
  EXPECT_FALSE(wc->IsSlipping());
}

TEST_F(CameraTest, ZeroFrameTimesAndBadMovesKeepEverythingFinite) {
  Frames(5, 0);
  wc->ViewTerrainPos(NAN, NAN, 500, nullptr);
  Frames(3, 0);
  // The finite 700 is taken while the infinite coordinate keeps its 500, which the final centre
  // confirms.
  wc->ViewTerrainPos(700, INFINITY, NAN, nullptr);
  wc->SetCameraDxf(NAN, 100, nullptr);
  wc->SetCameraDxf(INFINITY, WorldCamera::INVALID_FLOAT_VALUE, nullptr);  // clamps to the upper limit
  Frames(5, 0);
  const Vector3 p = cam->transform()->position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_NEAR(Dxf(), 72750.0f, 1.0f);
  EXPECT_TRUE(Near(wc->viewCenter, {700, 500}));
  // Only the NaN dxf is an error; the infinite one is clamped without a log line.
  EXPECT_EQ(Logged(plat::LogType::Error, "SetCameraDxf"), 1);
}

}  // namespace
