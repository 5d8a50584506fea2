// The mini-map outline's edge quads and the perspective image's projection.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "Client/Toolkit/Images/MiniMapImage.h"
#include "PeripheryLua.h"
#include "Platform/UI/UITestSupport.h"

namespace {

using namespace plat;
using Client::Image3D;
using Client::MiniMapImage;

class Widgets : public uitest::UITest {
 protected:
  template <class T>
  T* Make(Vector2 size) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* g = GameObject::CreateWith<RectTransform>("W", &canvas->transform());
    static_cast<RectTransform&>(g->transform()).sizeDelta = size;
    return g->AddComponent<T>();
  }
  static VertexHelper Mesh(Graphic& g) {
    VertexHelper vh;
    g.PopulateMesh(vh);
    return vh;
  }
  static void ExpectAt(const VertexHelper& vh, int i, float x, float y) {
    EXPECT_NEAR(vh.vertices()[i].position.x, x, 1e-4f) << "vertex " << i;
    EXPECT_NEAR(vh.vertices()[i].position.y, y, 1e-4f) << "vertex " << i;
  }
  const std::vector<Vector2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<Vector2> uv{{0, 1}, {1, 1}, {1, 0}, {0, 0}};
};

TEST_F(Widgets, MiniMapBorderOfTheWholeRectangle) {
  auto* m = Make<MiniMapImage>({100, 100});
  m->lineWidth = 2;
  m->color = Color::red;
  m->SetPos(square);
  m->SetUvs(uv);
  EXPECT_TRUE(m->verticesDirty());
  const VertexHelper vh = Mesh(*m);
  ASSERT_EQ(vh.currentVertCount(), 16);
  ASSERT_EQ(vh.currentIndexCount(), 24);
  // Bottom edge, centred on y = -50, 2 thick; right edge centred on x = 50.
  ExpectAt(vh, 0, -50, -49);
  ExpectAt(vh, 1, 50, -49);
  ExpectAt(vh, 2, 50, -51);
  ExpectAt(vh, 3, -50, -51);
  ExpectAt(vh, 4, 51, -50);
  ExpectAt(vh, 5, 51, 50);
  ExpectAt(vh, 6, 49, 50);
  // The top edge runs right to left, so its offset points down: still centred on the border.
  ExpectAt(vh, 8, 50, 49);
  ExpectAt(vh, 10, -50, 51);
  ExpectAt(vh, 12, -51, 50);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(vh.vertices()[i].uv0, Vector4(uv[i % 4].x, uv[i % 4].y, 0, 0));
    EXPECT_EQ(vh.vertices()[i].color, Color32(255, 0, 0, 255));
  }
  EXPECT_EQ(vh.indices()[6], 4);
}

TEST_F(Widgets, MiniMapDrawsNothingWithoutFourCornersAndUvs) {
  auto* m = Make<MiniMapImage>({100, 100});
  EXPECT_EQ(Mesh(*m).currentVertCount(), 0);  // nothing set
  m->SetPos({{0, 0}, {1, 0}, {1, 1}});
  m->SetUvs(uv);
  EXPECT_EQ(Mesh(*m).currentVertCount(), 0);
  m->SetPos(square);
  m->SetUvs({{0, 0}});
  EXPECT_EQ(Mesh(*m).currentVertCount(), 0);
  // Coinciding corners leave their edge out; the extra corners are ignored.
  m->SetUvs(uv);
  m->SetPos({{0, 0}, {0, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}});
  EXPECT_EQ(Mesh(*m).currentVertCount(), 12);
}

TEST_F(Widgets, PerspectiveDefaultsTurnAndEnlargeTheImage) {
  // The fixed projection is GLM's right-handed perspective of 30 degrees, aspect 1, planes 1 and 100.
  const glm::mat4 g = glm::perspective(glm::radians(30.0f), 1.0f, 1.0f, 100.0f);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(Image3D::kProjection[r][c], g[c][r], 1e-5f) << r << "," << c;

  auto* img = Make<Image3D>({100, 60});
  const VertexHelper vh = Mesh(*img);
  ASSERT_EQ(vh.currentVertCount(), 4);
  const float f = 3.7320508f;
  // The plain quad's corners are (+-50, +-30).
  for (const UIVertex& v : vh.vertices()) {
    EXPECT_NEAR(std::abs(v.position.x), 50 * f, 1e-3f);
    EXPECT_NEAR(std::abs(v.position.y), 30 * f, 1e-3f);
  }
  EXPECT_NEAR(img->Project({10, 20, 0}).x, -f * 10, 1e-4f);
  EXPECT_NEAR(img->Project({10, 20, 0}).y, -f * 20, 1e-4f);
  EXPECT_NEAR(img->Project({0, 0, 0}).x, 0, 1e-6f);

  // Scale applies last; a quarter turn about z maps x onto y before the projection.
  img->scale = {2, 3, 1};
  EXPECT_NEAR(img->Project({10, 20, 0}).x, -2 * f * 10, 1e-3f);
  EXPECT_NEAR(img->Project({10, 20, 0}).y, -3 * f * 20, 1e-3f);
  img->scale = {1, 1, 1};
  img->rotate = {0, 0, 90};
  EXPECT_NEAR(img->Project({10, 0, 0}).x, 0, 1e-3f);
  EXPECT_NEAR(img->Project({10, 0, 0}).y, -f * 10, 1e-3f);
  // Pushed further away the image shrinks: at depth 2 a point lands at half the distance.
  img->rotate = {0, 0, 0};
  img->pos = {0, 0, 2};
  EXPECT_NEAR(img->Project({10, 0, 0}).x, -f * 10 / 2, 1e-3f);
}

constexpr std::string_view kModule = R"lua(
local M = class("MiniMapTest.Module")
function M.static.Outline(img, corners, uvs)
  img.lineWidth = 4
  img:SetPos(corners)
  img:SetUvs(uvs)
  return img.lineWidth
end
)lua";

TEST_F(Widgets, TheModuleSetsTheOutlineByName) {
  auto* m = Make<MiniMapImage>({200, 100});
  periphery_test::LuaModule lua(kModule);
  const Value r = lua.Call("MiniMapTest.Module", "Outline", {Value(m->Handle<MiniMapImage>()), Value(square), Value(uv)});
  EXPECT_DOUBLE_EQ(r.As<double>(), 4);
  EXPECT_EQ(m->pos.size(), 4u);
  const VertexHelper vh = Mesh(*m);
  ASSERT_EQ(vh.currentVertCount(), 16);
  ExpectAt(vh, 0, -100, -48);  // 4 thick around the bottom edge
}

}  // namespace
