// Polygon images as the game-rules module drives them: by name, from a Lua module.
#include <gtest/gtest.h>

#include "Client/LanguageTable.h"
#include "Client/Toolkit/Masks/PolygonImage.h"
#include "PeripheryLua.h"
#include "Platform/Render/Material.h"
#include "Platform/UI/UITestSupport.h"

namespace {

using namespace plat;

// Show logs only from callbacks, so the returned text tells which ones ran and what assetName held
// by then; a callback for id -1 would add "never". Its last SetMaterial hands the mask its own
// clone. BadCallback passes a number where a function belongs.
constexpr std::string_view kModule = R"lua(
local M = class("PolygonTest.Module")
function M.static.Show(image, masked, material)
  local log = {}
  image.assetName = "old"
  image:UpdateLanguageImage(3, true, function() log[#log + 1] = "shown " .. image.assetName end)
  image:UpdateLanguageImage(-1, true, function() log[#log + 1] = "never" end)
  masked:SetMaterial(material)
  masked:SetMaterial(masked.cloneMaterial)
  return table.concat(log, ", ")
end
function M.static.BadCallback(image)
  image:UpdateLanguageImage(3, true, 42)
end
)lua";

using LuaPolygons = uitest::UITest;

TEST_F(LuaPolygons, TheModuleShowsLocalisedImagesAndSetsMaskMaterials) {
  clienttest::LanguageTable table({}, {{3, "banner_en"}});
  // This loader sets assetName before it calls done. The Lua callback reads image.assetName, so
  // the other order would log "shown old".
  Client::PolygonImage::SetSpriteLoader([](Client::PolygonImage* image, const std::string& name, bool,
                                           std::function<void()> done) {
    image->assetName = name;
    if (done) done();
  });
  auto* image = GameObject::CreateWith<RectTransform>("Banner")->AddComponent<Client::PolygonImage>();
  auto* masked = GameObject::CreateWith<RectTransform>("Masked")->AddComponent<Client::PolygonImageMask>();
  auto material = std::make_shared<Material>("UI/Mask");
  periphery_test::LuaModule lua(kModule);
  const Value r = lua.Call("PolygonTest.Module", "Show",
                           {Value(image->Handle<Client::PolygonImage>()),
                            Value(masked->Handle<Client::PolygonImageMask>()), Value(material)});
  EXPECT_EQ(r.ToString(), "shown banner_en");
  ASSERT_NE(masked->cloneMaterial, nullptr);
  // The mask works on a private copy: another object than the one passed in, under the same name.
  EXPECT_NE(masked->cloneMaterial, material);
  EXPECT_EQ(masked->cloneMaterial->name, "UI/Mask");
  EXPECT_ANY_THROW(lua.Call("PolygonTest.Module", "BadCallback", {Value(image->Handle<Client::PolygonImage>())}));
  // The loader belongs to the class, not to one image, so it would otherwise stay set for later
  // tests in the same process.
  Client::PolygonImage::SetSpriteLoader(nullptr);
}

}  // namespace
