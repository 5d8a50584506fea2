// The guide highlight as the game-rules module drives it: by name, from a Lua module.
#include <gtest/gtest.h>

#include "Client/Toolkit/Masks/GuideHighlightMask.h"
#include "PeripheryLua.h"
#include "Platform/UI/UITestSupport.h"

namespace {

using namespace plat;

// Highlight returns mask.size after ForceUpdatePos, so one call checks both directions: component
// handles go into the script and a Vector2 comes back out.
constexpr std::string_view kModule = R"lua(
local M = class("MaskTest.Module")
function M.static.Highlight(mask, target)
  mask:SetArrow(target)
  mask:ForceUpdatePos()
  return mask.size
end
)lua";

using LuaMasks = uitest::UITest;

TEST_F(LuaMasks, TheModuleMovesTheHoleOntoItsTarget) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* target = MakeRect("Target", canvas, 100, 100, 80, 40, false);
  GameObject* m = GameObject::CreateWith<RectTransform>("Mask", &canvas->transform());
  auto* mask = m->AddComponent<Client::GuideHighlightMask>();
  periphery_test::LuaModule lua(kModule);
  const Value r = lua.Call("MaskTest.Module", "Highlight",
                           {Value(mask->Handle<Client::GuideHighlightMask>()),
                            Value(static_cast<RectTransform&>(target->transform()).Handle<RectTransform>())});
  EXPECT_EQ(r.As<Vector2>(), Vector2(80, 40));
  // The target spans 100 to 180 across and 100 to 140 up, so its centre is (140, 120). The hole is
  // measured from the centre of the canvas, (400, 300), which gives (-260, -180).
  EXPECT_FLOAT_EQ(mask->center.x, 140 - 400);
  EXPECT_FLOAT_EQ(mask->center.y, 120 - 300);
}

}  // namespace
