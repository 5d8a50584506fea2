/*
 * Checks rectangles, boxes, planes and ray casts against distances and edges that can be worked
 * out by hand. The cases sit on or just beside a boundary, because the types differ there: a Rect
 * leaves out its maximum edges, while Bounds includes its faces. Rays normalize their direction,
 * so reported hits are true distances whatever length the direction had. Two styles of ray query
 * appear: members that return a bool and fill a distance, and free functions that return an
 * optional.
 */
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "Platform/Math/Bounds.h"
#include "Platform/Math/Rect.h"

using namespace plat;
using mathtest::Near;

TEST(Rect, EdgesContainsAndOverlaps) {
  Rect r{10, 20, 30, 40};
  EXPECT_EQ(r.xMax(), 40.0f);
  EXPECT_EQ(r.yMax(), 60.0f);
  EXPECT_TRUE(r.center().Equals({25, 40}));
  EXPECT_TRUE(r.size().Equals({30, 40}));
  EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 8), Rect(1, 2, 3, 6));
  struct Case {
    Vector2 p;
    bool in;
  } cases[] = {{{10, 20}, true},  {{39.99f, 59.99f}, true}, {{40, 30}, false},
               {{20, 60}, false}, {{9.99f, 30}, false},     {{25, 40}, true}};
  // The minimum edges belong to the rectangle and the maximum edges do not: x = 10 is inside, x =
  // 40 is outside.
  for (const auto& c : cases) EXPECT_EQ(r.Contains(c.p), c.in) << c.p.x << "," << c.p.y;
  EXPECT_TRUE(r.Overlaps({39, 59, 5, 5}));
  EXPECT_FALSE(r.Overlaps({40, 20, 5, 5}));  // shares an edge only
  EXPECT_FALSE(r.Overlaps({0, 0, 5, 5}));
  // Inverted rectangles hold nothing unless asked.
  Rect inv{40, 60, -30, -40};
  // The inverted rectangle covers the same area as r, 10..40 by 20..60, but starts from the
  // opposite corner. The extra true argument makes the tests accept negative sizes.
  EXPECT_FALSE(inv.Contains(Vector2{25, 40}));
  EXPECT_TRUE(inv.Contains(Vector2{25, 40}, true));
  EXPECT_TRUE(inv.Overlaps(r, true));
  Rect e = r;
  // Moving one edge keeps the opposite one in place: xMax stays 40, so the width grows from 30 to
  // 40. Likewise yMin stays 20 below and the height becomes 100 - 20 = 80.
  e.SetXMin(0);
  EXPECT_EQ(e, Rect(0, 20, 40, 40));
  e.SetYMax(100);
  EXPECT_EQ(e.height, 80.0f);
  // (25 - 10) / 30 = 0.5 and (60 - 20) / 40 = 1; NormalizedToPoint undoes this.
  EXPECT_TRUE(r.PointToNormalized({25, 60}).Equals({0.5f, 1}));
  EXPECT_TRUE(r.NormalizedToPoint({0.5f, 1}).Equals({25, 60}));
}

TEST(RectInt, ContainsOverlapsClamp) {
  RectInt r{0, 0, 4, 3};
  EXPECT_TRUE(r.Contains({0, 0}));
  // With whole-number cells the last one inside a 4 by 3 rectangle is (3, 2).
  EXPECT_TRUE(r.Contains({3, 2}));
  EXPECT_FALSE(r.Contains({4, 2}));
  EXPECT_FALSE(r.Contains({3, 3}));
  EXPECT_TRUE(r.Overlaps({3, 2, 5, 5}));
  EXPECT_FALSE(r.Overlaps({4, 0, 1, 1}));
  // Unlike Rect, a RectInt with negative sizes is sorted by xMin and Contains without an extra
  // flag.
  RectInt neg{4, 3, -4, -3};
  EXPECT_EQ(neg.xMin(), 0);
  EXPECT_TRUE(neg.Contains({1, 1}));
  RectInt c{-2, 1, 10, 10};
  // The span -2..8 by 1..11 is cut to 0..4 by 1..3, so both position and size change.
  c.ClampToBounds(r);
  EXPECT_EQ(c, RectInt(0, 1, 4, 2));
  RectInt far{10, 10, 2, 2};
  // A rectangle wholly outside the limits collapses to zero width instead of getting a negative
  // one.
  far.ClampToBounds(r);
  EXPECT_EQ(far.width, 0);
}

TEST(Bounds, ShapeEncapsulateContainsIntersects) {
  Bounds b({0, 0, 0}, {2, 4, 6});
  EXPECT_TRUE(b.extents.Equals({1, 2, 3}));
  EXPECT_TRUE(b.min().Equals({-1, -2, -3}));
  EXPECT_TRUE(b.max().Equals({1, 2, 3}));
  EXPECT_TRUE(b.Contains({1, 2, 3}));  // faces included
  EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
  // Growing to reach x = 3 leaves the minimum at -1, so the center has to move to (-1 + 3) / 2 =
  // 1.
  b.Encapsulate(Vector3{3, 0, 0});
  EXPECT_TRUE(b.min().Equals({-1, -2, -3}));
  EXPECT_TRUE(b.max().Equals({3, 2, 3}));
  EXPECT_TRUE(b.center.Equals({1, 0, 0}));
  b.Encapsulate(Bounds({0, 10, 0}, {1, 1, 1}));
  EXPECT_TRUE(b.max().Equals({3, 10.5f, 3}));
  Bounds e({0, 0, 0}, {2, 2, 2});
  // The amount is added to the full size, not to each side: 2 becomes 3, half a unit more on each
  // face.
  e.Expand(1);
  EXPECT_TRUE(e.size().Equals({3, 3, 3}));
  e.Expand({1, 0, 0});
  EXPECT_TRUE(e.size().Equals({4, 3, 3}));
  Bounds a({0, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(a.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching
  EXPECT_FALSE(a.Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
  // Each coordinate is clamped to the box on its own, so 0.5 is kept. The squared distance below
  // is (4 - 1) squared = 9.
  EXPECT_TRUE(a.ClosestPoint({5, 0.5f, -7}).Equals({1, 0.5f, -1}));
  EXPECT_FLOAT_EQ(a.SqrDistance({4, 0, 0}), 9.0f);
}

TEST(Bounds, IntersectRay) {
  Bounds b({0, 0, 10}, {2, 2, 2});
  float d = -1;
  // The near face is at z = 9. The direction has length 5, yet the result is 9 because the ray
  // normalized it.
  EXPECT_TRUE(b.IntersectRay(Ray({0, 0, 0}, {0, 0, 5}), d));
  EXPECT_FLOAT_EQ(d, 9.0f);
  EXPECT_TRUE(b.IntersectRay(Ray({0, 0, 10}, {1, 0, 0}), d));
  EXPECT_EQ(d, 0.0f);  // starts inside
  EXPECT_FALSE(b.IntersectRay(Ray({0, 0, 0}, {0, 0, -1}), d));
  EXPECT_FALSE(b.IntersectRay(Ray({0, 5, 0}, {0, 0, 1})));
}

TEST(Ray, DirectionIsNormalized) {
  Ray r({1, 1, 1}, {0, 0, 3});
  EXPECT_TRUE(r.direction.Equals(Vector3::forward));
  EXPECT_TRUE(r.GetPoint(2).Equals({1, 1, 3}));
  // A zero direction stays zero instead of turning into NaN through a division by its length.
  EXPECT_TRUE(Ray({0, 0, 0}, Vector3::zero).direction.Equals(Vector3::zero));
}

TEST(Plane, DistanceSideAndRaycast) {
  Plane ground(Vector3::up, Vector3{0, 2, 0});
  // distance is minus the dot product of normal and point, so a plane at height 2 stores -2. The
  // signed distance of a point is then its height minus 2, as in 7 - 2 = 5.
  EXPECT_FLOAT_EQ(ground.distance, -2.0f);
  EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({5, 7, 1}), 5.0f);
  EXPECT_TRUE(ground.GetSide({0, 3, 0}));
  EXPECT_FALSE(ground.GetSide({0, 1, 0}));
  // Both points lie below height 2, though neither is on the plane.
  EXPECT_TRUE(ground.SameSide({0, 0, 0}, {4, 1, 4}));
  EXPECT_TRUE(ground.ClosestPointOnPlane({3, 9, 4}).Equals({3, 2, 4}));
  EXPECT_FLOAT_EQ(ground.flipped().GetDistanceToPoint({0, 3, 0}), -1.0f);
  Plane tri({0, 0, 0}, {0, 0, 1}, {1, 0, 0});  // clockwise seen from above -> normal up
  EXPECT_TRUE(Near(tri.normal, Vector3::up));

  float enter = 0;
  EXPECT_TRUE(ground.Raycast(Ray({0, 10, 0}, {0, -1, 1}), enter));
  // The ray falls 8 units at 45 degrees, so it travels 8 * sqrt(2).
  EXPECT_NEAR(enter, 8.0f * std::sqrt(2.0f), 1e-4f);
  EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {0, 1, 0}), enter));
  EXPECT_FLOAT_EQ(enter, -8.0f);  // behind: distance still reported, as a negative
  // A ray parallel to the plane has no crossing and sets the distance to 0, so callers must look
  // at the returned bool to tell this from a hit at the origin.
  EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {1, 0, 0}), enter));
  EXPECT_EQ(enter, 0.0f);
}

// A start inside the box counts as a hit at 0, and a ray running along an edge, as from (1, 1,
// -5), still hits. Of the two slanted rays the first is at y = 1.2 when it reaches z = 1 and
// misses; the second is at y = 0.4 and hits after 4 * sqrt(1.01).
TEST(RayCasts, AxisAlignedBox) {
  Vector3 mn{-1, -1, -1}, mx{1, 1, 1};
  struct Case {
    Vector3 o, d;
    std::optional<float> hit;
  } cases[] = {{{0, 0, -5}, {0, 0, 1}, 4.0f},
               {{-5, 0, 0}, {1, 0, 0}, 4.0f},
               {{0, 0, 0}, {0, 1, 0}, 0.0f},
               {{0, 0, -5}, {0, 0, -1}, std::nullopt},
               {{0, 2, -5}, {0, 0, 1}, std::nullopt},
               {{1, 1, -5}, {0, 0, 1}, 4.0f},
               {{-5, -5, -5}, {1, 1, 1}, 4.0f * std::sqrt(3.0f)},
               {{0, 0, 5}, {0, 0.3f, -1}, std::nullopt},
               {{0, 0, 5}, {0, 0.1f, -1}, 4.0f * std::sqrt(1.01f)}};
  for (const auto& c : cases) {
    auto got = RayBox(Ray(c.o, c.d), mn, mx);
    // ASSERT stops the test on a mismatch, since the code below dereferences both optionals.
    ASSERT_EQ(got.has_value(), c.hit.has_value()) << c.o.x << "," << c.o.y << "," << c.o.z;
    if (c.hit) {
      EXPECT_NEAR(*got, *c.hit, 1e-4f);
    }
  }
}

TEST(RayCasts, OrientedBox) {
  // A thin slab turned 45 degrees about y: the ray along z meets its diagonal face.
  Quaternion rot = Quaternion::Euler(0, 45, 0);
  // The size argument holds half sizes, so this box is 2 units wide. Turned 45 degrees it reaches
  // sqrt(2) towards the ray, leaving 10 - sqrt(2).
  auto hit = RayOrientedBox(Ray({0, 0, -10}, {0, 0, 1}), {0, 0, 0}, {1, 1, 1}, rot);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(*hit, 10.0f - std::sqrt(2.0f), 1e-4f);
  // Long thin box along x rotated to lie along z: now hit end-on.
  auto endOn = RayOrientedBox(Ray({0, 0, -10}, {0, 0, 1}), {0, 0, 2}, {5, 0.5f, 0.5f}, Quaternion::Euler(0, 90, 0));
  ASSERT_TRUE(endOn);
  // The half length 5 now runs along z around 2, from -3 to 7, and the ray covers -10 to -3.
  EXPECT_NEAR(*endOn, 7.0f, 1e-4f);
  // At x = 3 the ray passes the turned box, whose half width is 0.5, but hits the unturned one
  // below, which spans -5..5 in x.
  EXPECT_FALSE(RayOrientedBox(Ray({3, 0, -10}, {0, 0, 1}), {0, 0, 2}, {5, 0.5f, 0.5f}, Quaternion::Euler(0, 90, 0)));
  EXPECT_TRUE(RayOrientedBox(Ray({3, 0, -10}, {0, 0, 1}), {0, 0, 2}, {5, 0.5f, 0.5f}, Quaternion::identity));
}

TEST(RayCasts, SphereAndPlane) {
  struct Case {
    Vector3 o, d;
    std::optional<float> hit;
  } cases[] = {{{0, 0, -5}, {0, 0, 1}, 3.0f},          {{0, 0, 0}, {1, 0, 0}, 0.0f},
               {{0, 0, -5}, {0, 0, -1}, std::nullopt}, {{0, 2.01f, -5}, {0, 0, 1}, std::nullopt},
               {{0, 2, -5}, {0, 0, 1}, 5.0f},          {{0, 0, 5}, {0, 0, 1}, std::nullopt}};
  // With radius 2 a ray at height 2 just touches the sphere and counts as a hit at distance 5; at
  // 2.01 it misses.
  for (const auto& c : cases) {
    auto got = RaySphere(Ray(c.o, c.d), Vector3::zero, 2.0f);
    ASSERT_EQ(got.has_value(), c.hit.has_value()) << c.o.y << "," << c.o.z;
    if (c.hit) {
      EXPECT_NEAR(*got, *c.hit, 1e-3f);
    }
  }
  Plane ground(Vector3::up, 0.0f);
  EXPECT_NEAR(*RayPlane(Ray({0, 5, 0}, {0, -1, 0}), ground), 5.0f, 1e-5f);
  // RayPlane gives no value for a plane behind the ray or parallel to it, where Plane::Raycast
  // still fills in a distance. An origin on the plane is a hit at 0.
  EXPECT_FALSE(RayPlane(Ray({0, 5, 0}, {0, 1, 0}), ground));
  EXPECT_FALSE(RayPlane(Ray({0, 5, 0}, {1, 0, 0}), ground));
  EXPECT_NEAR(*RayPlane(Ray({0, 0, 0}, {0, -1, 1}), ground), 0.0f, 1e-6f);
}
