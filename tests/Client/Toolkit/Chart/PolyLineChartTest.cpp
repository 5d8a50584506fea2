// The line chart's mesh: axes and arrow heads, ticks, full and dashed grids, the polyline, the
// captions of the GUI pass, and points or styles that cannot be drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Client/Toolkit/Chart/PolyLineChart.h"
#include "Platform/UI/UITestSupport.h"

namespace {

using namespace plat;
using Client::FunctionalGraphBase;
using Client::FunctionFormula;
using Client::PolyLineChart;
using MeshType = FunctionalGraphBase::E_MeshType;

class Chart : public uitest::UITest {
 protected:
  PolyLineChart* Make(float w, float h) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* g = GameObject::CreateWith<RectTransform>("Chart", &canvas->transform());
    static_cast<RectTransform&>(g->transform()).sizeDelta = {w, h};
    return g->AddComponent<PolyLineChart>();
  }
  static VertexHelper Mesh(PolyLineChart& c) {
    VertexHelper vh;
    c.PopulateMesh(vh);
    return vh;
  }
  static Vector2 P(const VertexHelper& vh, int i) {
    const Vector3 p = vh.vertices()[static_cast<std::size_t>(i)].position;
    return {p.x, p.y};
  }
  static void ExpectAt(const VertexHelper& vh, int i, Vector2 want) {
    EXPECT_NEAR(P(vh, i).x, want.x, 1e-4f) << "vertex " << i;
    EXPECT_NEAR(P(vh, i).y, want.y, 1e-4f) << "vertex " << i;
  }
  // The centre line of segment quad q (its start and end), for grid and tick checks.
  static std::pair<Vector2, Vector2> Segment(const VertexHelper& vh, int q) {
    const Vector2 a = P(vh, 4 * q), b = P(vh, 4 * q + 1), c = P(vh, 4 * q + 2), d = P(vh, 4 * q + 3);
    return {(a + d) * 0.5f, (b + c) * 0.5f};
  }
};

TEST_F(Chart, DefaultAxesAndArrowHeads) {
  PolyLineChart* c = Make(400, 300);
  const VertexHelper vh = Mesh(*c);
  ASSERT_EQ(vh.currentVertCount(), 16);  // two axes, two arrow heads; ticks and grid are off
  ASSERT_EQ(vh.currentIndexCount(), 24);
  // Horizontal axis: (-200, 0) to (200, 0), width 2, offset upwards first.
  ExpectAt(vh, 0, {-200, 1});
  ExpectAt(vh, 1, {200, 1});
  ExpectAt(vh, 2, {200, -1});
  ExpectAt(vh, 3, {-200, -1});
  // Vertical axis: d points up, so u.x = 0 and the offset is (u.y, -u.x) = (1, 0).
  ExpectAt(vh, 4, {1, -150});
  ExpectAt(vh, 5, {1, 150});
  ExpectAt(vh, 6, {-1, 150});
  ExpectAt(vh, 7, {-1, -150});
  const float tip = 6 * 1.7320508f;
  ExpectAt(vh, 8, {200, 6});
  ExpectAt(vh, 9, {200, 0});
  ExpectAt(vh, 10, {200, -6});
  ExpectAt(vh, 11, {200 + tip, 0});
  ExpectAt(vh, 12, {6, 150});
  ExpectAt(vh, 14, {-6, 150});
  ExpectAt(vh, 15, {0, 150 + tip});
  const Color32 grey = Color::grey;
  for (const UIVertex& v : vh.vertices()) EXPECT_EQ(v.color, grey);
  // Segment quads carry the line's texture coordinates; the arrow heads (0, 0) and no normal.
  EXPECT_EQ(vh.vertices()[0].uv0, Vector4(0, 1, 0, 0));
  EXPECT_EQ(vh.vertices()[2].uv0, Vector4(1, 0, 0, 0));
  EXPECT_EQ(vh.vertices()[11].uv0, Vector4(0, 0, 0, 0));
  EXPECT_EQ(vh.vertices()[11].normal, Vector3(0, 0, 0));
  EXPECT_EQ(vh.indices()[0], 0);
  EXPECT_EQ(vh.indices()[5], 0);
  EXPECT_EQ(vh.indices()[23], 12);
  EXPECT_EQ(c->_xPoint, Vector2(200, 0));
  EXPECT_EQ(c->_yPoint, Vector2(0, 150));
}

TEST_F(Chart, TicksAndFullGridStopShortOfTheEdge) {
  PolyLineChart* c = Make(400, 300);
  c->GraphBase->ShowXYAxisUnit = false;
  c->GraphBase->ShowScale = true;
  VertexHelper vh = Mesh(*c);
  // Ticks: x at 50, 100, 150 then -50, -100, -150; y at 50, 100 then -50, -100.
  ASSERT_EQ(vh.currentVertCount(), 10 * 4);
  const float xs[] = {50, 100, 150, -50, -100, -150};
  for (int i = 0; i < 6; ++i) {
    auto [a, b] = Segment(vh, i);
    EXPECT_NEAR(a.x, xs[i], 1e-4f);
    EXPECT_NEAR(a.y, 0, 1e-4f);
    EXPECT_NEAR(b.y, 5, 1e-4f);
  }
  auto [ya, yb] = Segment(vh, 7);
  EXPECT_NEAR(ya.y, 100, 1e-4f);
  EXPECT_NEAR(yb.x, 5, 1e-4f);

  c->GraphBase->ShowScale = false;
  c->GraphBase->MeshType = MeshType::FullLine;
  c->GraphBase->MeshColor = Color::red;
  vh = Mesh(*c);
  ASSERT_EQ(vh.currentVertCount(), 10 * 4);
  for (int i = 0; i < 6; ++i) {
    auto [a, b] = Segment(vh, i);
    EXPECT_NEAR(a.x, xs[i], 1e-4f);
    EXPECT_NEAR(a.y, -150, 1e-4f);
    EXPECT_NEAR(b.y, 150, 1e-4f);
    EXPECT_NEAR(std::abs(P(vh, 4 * i).x - P(vh, 4 * i + 3).x), 2, 1e-4f);  // MeshLineWidth
  }
  const float ys[] = {50, 100, -50, -100};
  for (int i = 0; i < 4; ++i) {
    auto [a, b] = Segment(vh, 6 + i);
    EXPECT_NEAR(a.y, ys[i], 1e-4f);
    EXPECT_NEAR(a.x, -200, 1e-4f);
    EXPECT_NEAR(b.x, 200, 1e-4f);
  }
  EXPECT_EQ(vh.vertices()[0].color, Color32(255, 0, 0, 255));
}

TEST_F(Chart, DashedLinesAreFullDashesAndOneClippedAtTheEnd) {
  VertexHelper vh;
  PolyLineChart::GetImaglinaryLine(vh, {0, 0}, {300, 0}, Color::blue, 8, 5, 99);
  ASSERT_EQ(vh.currentVertCount(), 24 * 4);
  for (int k = 0; k < 23; ++k) {
    auto [a, b] = Segment(vh, k);
    EXPECT_NEAR(a.x, 13 * k, 1e-3f);
    EXPECT_NEAR(b.x, 13 * k + 8, 1e-3f);
  }
  auto [a, b] = Segment(vh, 23);
  EXPECT_NEAR(a.x, 299, 1e-3f);
  EXPECT_NEAR(b.x, 300, 1e-3f);
  EXPECT_NEAR(P(vh, 0).y - P(vh, 3).y, 2, 1e-4f);  // width 2 whatever lineWidth says

  VertexHelper v2;
  PolyLineChart::GetImaglinaryLine(v2, {10, -150}, {10, 150}, Color::blue, 8, 5, 2);
  EXPECT_EQ(v2.currentVertCount(), 24 * 4);
  EXPECT_NEAR(Segment(v2, 23).second.y, 150, 1e-3f);

  VertexHelper none;
  PolyLineChart::GetImaglinaryLine(none, {0, 0}, {7, 0}, Color::blue, 8, 5, 2);  // shorter than a dash
  PolyLineChart::GetImaglinaryLine(none, {0, 0}, {30, 30}, Color::blue, 8, 5, 2);  // neither axis
  PolyLineChart::GetImaglinaryLine(none, {0, 0}, {300, 0}, Color::blue, 0, 0, 2);  // no progress
  PolyLineChart::GetImaglinaryLine(none, {0, 0}, {300, 0}, Color::blue, -8, 5, 2);
  EXPECT_EQ(none.currentVertCount(), 0);
}

TEST_F(Chart, PolylineThroughFractionsOfTheRectangle) {
  PolyLineChart* c = Make(400, 300);
  c->GraphBase->ShowXYAxisUnit = false;
  auto p0 = std::make_shared<FunctionFormula>(Color::green, 4.0f);
  auto p1 = std::make_shared<FunctionFormula>();
  p1->lengthPercent = p1->heightPercent = 1;
  c->Formulas = {p0, p1};
  VertexHelper vh = Mesh(*c);
  ASSERT_EQ(vh.currentVertCount(), 4);
  auto [a, b] = Segment(vh, 0);
  EXPECT_NEAR(a.x, -200, 1e-4f);
  EXPECT_NEAR(a.y, -150, 1e-4f);
  EXPECT_NEAR(b.x, 200, 1e-4f);
  EXPECT_NEAR(b.y, 150, 1e-4f);
  EXPECT_NEAR((P(vh, 0) - P(vh, 3)).magnitude(), 4, 1e-4f);
  EXPECT_EQ(vh.vertices()[0].color, Color32(0, 255, 0, 255));

  // One point: from the vertical axis at its height to its length, not shifted by half the size.
  auto only = std::make_shared<FunctionFormula>(Color::red, 2.0f);
  only->lengthPercent = 0.5f;
  only->heightPercent = 0.25f;
  c->Formulas = {only};
  vh = Mesh(*c);
  ASSERT_EQ(vh.currentVertCount(), 4);
  EXPECT_NEAR(Segment(vh, 0).first.x, 0, 1e-4f);
  EXPECT_NEAR(Segment(vh, 0).first.y, 75, 1e-4f);
  EXPECT_NEAR(Segment(vh, 0).second.x, 200, 1e-4f);

  c->Formulas.clear();
  EXPECT_EQ(Mesh(*c).currentVertCount(), 0);
}

TEST_F(Chart, UndrawablePointsAndStylesLeaveSegmentsOut) {
  PolyLineChart* c = Make(400, 300);
  c->GraphBase->ShowXYAxisUnit = false;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  std::vector<std::shared_ptr<FunctionFormula>> pts;
  for (float v : {0.0f, nan, 0.5f, inf, 1.0f, 1.0f}) {
    auto f = std::make_shared<FunctionFormula>(Color::red, 2.0f);
    f->lengthPercent = f->heightPercent = v;
    pts.push_back(f);
  }
  pts.push_back(nullptr);
  c->Formulas = pts;
  VertexHelper vh = Mesh(*c);
  // Segments 0-1 to 3-4 touch a non-finite point, 4-5 has no length, 5-6 no end.
  EXPECT_EQ(vh.currentVertCount(), 0);
  for (const UIVertex& v : vh.vertices()) EXPECT_TRUE(std::isfinite(v.position.x));

  // A scale of zero, NaN or a huge rectangle with a tiny scale: bounded, no endless loop.
  c->Formulas.clear();
  c->GraphBase->ShowScale = true;
  c->GraphBase->MeshType = MeshType::ImaglinaryLine;
  for (float s : {0.0f, -5.0f, nan, inf}) {
    c->GraphBase->ScaleValue = s;
    EXPECT_EQ(Mesh(*c).currentVertCount(), 0) << s;
  }
  c->GraphBase->ScaleValue = 1e-3f;
  c->GraphBase->MeshType = MeshType::FullLine;
  auto& rt = static_cast<RectTransform&>(*c->transform());
  rt.sizeDelta = {1e9f, 1e9f};
  EXPECT_EQ(Mesh(*c).currentVertCount(), (4 + 4) * PolyLineChart::kMaxLinesPerHalfAxis * 4);  // ticks and grid
  rt.sizeDelta = {inf, nan};
  EXPECT_EQ(Mesh(*c).currentVertCount(), 0);
}

TEST_F(Chart, CaptionsSitBesideTheAxisEnds) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = GameObject::CreateWith<RectTransform>("Panel", &canvas->transform());
  panel->transform().SetLocalPosition({30, 40, 0});
  GameObject* g = GameObject::CreateWith<RectTransform>("Chart", &panel->transform());
  g->transform().SetLocalPosition({-10, 5, 0});
  static_cast<RectTransform&>(g->transform()).sizeDelta = {400, 300};
  auto* c = g->AddComponent<PolyLineChart>();
  c->GraphBase->XAxisUnit = "day";
  c->GraphBase->FontSize = 20;
  Mesh(*c);
  c->OnGUI();
  ASSERT_EQ(c->captions().size(), 2u);
  // Position (20, 45): the chart and its panel, not the root canvas; the screen is 800 x 600.
  const auto& x = c->captions()[0];
  EXPECT_EQ(x.text, "day");
  EXPECT_EQ(x.point, Vector2(400 + 20 + 200 + 20, 300 - 45));
  EXPECT_EQ(x.fontSize, 20);
  EXPECT_EQ(x.anchor, TextAnchor::MiddleLeft);
  EXPECT_TRUE(x.bold);
  const auto& y = c->captions()[1];
  EXPECT_EQ(y.text, "YUnit");
  EXPECT_EQ(y.point, Vector2(400 + 20, 300 - 45 - 150 - 20));
  EXPECT_EQ(y.anchor, TextAnchor::MiddleCenter);
  c->GraphBase->ShowXYAxisUnit = false;
  c->OnGUI();
  EXPECT_TRUE(c->captions().empty());
}

}  // namespace
