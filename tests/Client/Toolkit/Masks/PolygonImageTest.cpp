// Polygon images: the mesh the renderer receives, localised images through the sprite loader,
// and the mask image's private material with its mask texture.
#include <gtest/gtest.h>

#include "Client/LanguageTable.h"
#include "Client/Toolkit/Masks/PolygonImage.h"
#include "Platform/Render/Material.h"
#include "Platform/UI/UITestSupport.h"

namespace {

using namespace plat;
using Client::PolygonImage;
using Client::PolygonImageMask;

class Polygons : public uitest::UITest {
 protected:
  void SetUp() override {
    uitest::UITest::SetUp();
    canvas = MakeCanvas("Canvas");
  }
  void TearDown() override {
    // The loader is static and one test's lambda captures that test's locals by reference, so it
    // must not outlive the test. Clearing it here also works when an assertion ends the test
    // early.
    PolygonImage::SetSpriteLoader(nullptr);
    uitest::UITest::TearDown();
  }
  template <class T>
  T* Make(const char* name, Vector2 size = {100, 50}) {
    GameObject* g = GameObject::CreateWith<RectTransform>(name, &canvas->transform());
    static_cast<RectTransform&>(g->transform()).sizeDelta = size;
    return g->AddComponent<T>();
  }
  GameObject* canvas = nullptr;
};

TEST_F(Polygons, TheMeshIsTheImageQuadUnchanged) {
  auto* img = Make<PolygonImage>("icon");
  img->color = Color(1, 0.5f, 0, 0.5f);
  VertexHelper vh;
  img->PopulateMesh(vh);
  ASSERT_EQ(vh.currentVertCount(), 4);
  EXPECT_EQ(vh.indices(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
  // Make's default size is 100 x 50 about a centred pivot, hence plus and minus 50 and 25. Corners
  // run bottom left, top left, top right, bottom right, and the texture coordinates follow the
  // same order.
  const Vector3 pos[4] = {{-50, -25, 0}, {-50, 25, 0}, {50, 25, 0}, {50, -25, 0}};
  const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    const UIVertex& v = vh.vertices()[static_cast<std::size_t>(i)];
    EXPECT_EQ(v.position, pos[i]) << i;
    EXPECT_EQ(Vector2(v.uv0.x, v.uv0.y), uv[i]) << i;
    EXPECT_EQ(v.color, Color32(255, 128, 0, 128)) << i;
  }
}

TEST_F(Polygons, LanguageImagesGoThroughTheSpriteLoader) {
  clienttest::LanguageTable table({}, {{7, "title_logo"}});
  std::vector<std::pair<std::string, bool>> asked;
  PolygonImage::SetSpriteLoader([&](PolygonImage* image, const std::string& name, bool nativeSize,
                                    std::function<void()> done) {
    image->assetName = name;
    asked.emplace_back(name, nativeSize);
    if (done) done();
  });
  auto* img = Make<PolygonImage>("logo");
  int calls = 0;
  // The table turns id 7 into title_logo; the loader gets that name with the native-size flag and
  // calls done. The -1 below reaches neither loader nor callback, so calls stays at 1.
  img->UpdateLanguageImage(7, true, [&] { ++calls; });
  img->UpdateLanguageImage(-1, false, [&] { ++calls; });  // -1 asks for nothing
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, bool>>{{"title_logo", true}}));
  EXPECT_EQ(img->assetName, "title_logo");
  EXPECT_EQ(calls, 1);
  PolygonImage::SetSpriteLoader(nullptr);
  // The name is looked up before the missing loader is reported, so the error can say which image
  // was wanted.
  img->UpdateLanguageImage(7, false, nullptr);
  EXPECT_EQ(Logged(LogType::Error, "no sprite loader for title_logo"), 1);
}

TEST_F(Polygons, TheMaskImageDrawsWithItsOwnCopyAndTheMaskTexture) {
  auto shared = std::make_shared<Material>("UI/Mask");
  // A property besides the name, to show that the private copy takes over the material's values as
  // well.
  shared->SetFloat("_Cutoff", 0.5f);
  auto* img = Make<PolygonImageMask>("masked");
  img->material = shared;
  auto texture = std::make_shared<Material>("stand-in texture");  // any renderer object
  img->sprite = std::make_shared<Sprite>("portrait");
  img->sprite->texture = texture;
  img->maskSprite = std::make_shared<Sprite>("circle");
  img->maskSprite->texture = std::make_shared<Material>("circle texture");
  // The shared material is assigned before this first step because the copy is taken from what the
  // image holds when it starts.
  Step();  // starts: the private copy
  ASSERT_NE(img->cloneMaterial, nullptr);
  EXPECT_NE(img->cloneMaterial, shared);
  EXPECT_EQ(img->material, img->cloneMaterial);
  EXPECT_EQ(img->cloneMaterial->GetFloat("_Cutoff"), 0.5f);
  img->UpdateMaterial();
  const auto& r = img->canvasRenderer();
  ASSERT_EQ(r.materials.size(), 1u);
  EXPECT_EQ(r.materials[0], img->cloneMaterial);
  EXPECT_EQ(r.texture, texture);
  // The sprite's texture goes to the renderer, the mask's into the clone. Written to the shared
  // material, it would give other images using that material the same mask.
  EXPECT_EQ(img->cloneMaterial->GetTexture("_MaskTex"), img->maskSprite->texture);
  EXPECT_EQ(shared->GetTexture("_MaskTex"), nullptr);  // the shared one is untouched
  EXPECT_FALSE(img->materialDirty());
  // A new material is copied; the one in use again changes nothing.
  auto other = std::make_shared<Material>("UI/Other");
  img->SetMaterial(other);
  auto copy = img->cloneMaterial;
  EXPECT_EQ(copy->name, "UI/Other");
  EXPECT_NE(copy, other);
  // Passing the clone back must not clone it again, or each such call would swap in a new object.
  img->SetMaterial(copy);
  EXPECT_EQ(img->cloneMaterial, copy);
  // Null is ignored: the current copy stays in use.
  img->SetMaterial(nullptr);
  EXPECT_EQ(img->cloneMaterial, copy);
  // Without a mask sprite: drawn unmasked, the fault logged.
  img->maskSprite = nullptr;
  img->UpdateMaterial();
  EXPECT_EQ(Logged(LogType::Error, "PolygonImageMask masked: no mask sprite"), 1);
  EXPECT_EQ(img->canvasRenderer().materials[0], copy);
}

}  // namespace
