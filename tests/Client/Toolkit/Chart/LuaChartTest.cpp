// The chart as the game-rules module drives it: by name, from a Lua module that styles the chart,
// fills its points and marks it dirty.
#include <gtest/gtest.h>

#include "Client/Toolkit/Chart/PolyLineChart.h"
#include "PeripheryLua.h"
#include "Platform/UI/UITestSupport.h"

namespace {

using namespace plat;
using Client::FunctionFormula;
using Client::PolyLineChart;

constexpr std::string_view kModule = R"lua(
local M = class("ChartTest.Module")
function M.static.Fill(chart, a, b)
  local style = chart.GraphBase
  style.ShowXYAxisUnit = false
  style.MeshType = 1 -- FullLine
  style.ScaleValue = 100
  a.lengthPercent, a.heightPercent, a.FormulaWidth = 0, 0, 6
  b.lengthPercent, b.heightPercent = 1, 0.5
  chart.Formulas = { a, b }
  chart:SetVerticesDirty()
  return #chart.Formulas .. "," .. style.XAxisUnit .. "," .. tostring(style.FontSize) .. "," .. tostring(b.FormulaWidth)
end
)lua";

using LuaChart = uitest::UITest;

TEST_F(LuaChart, TheModuleStylesAndFillsTheChart) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* g = GameObject::CreateWith<RectTransform>("Chart", &canvas->transform());
  static_cast<RectTransform&>(g->transform()).sizeDelta = {400, 300};
  auto* chart = g->AddComponent<PolyLineChart>();
  periphery_test::LuaModule lua(kModule);
  const auto a = std::make_shared<FunctionFormula>();
  const auto b = std::make_shared<FunctionFormula>(Color::red, 3.0f);
  const Value r = lua.Call("ChartTest.Module", "Fill", {Value(chart->Handle<PolyLineChart>()), Value(a), Value(b)});
  EXPECT_EQ(r.ToString(), "2,XUnit,16,3.0");
  ASSERT_EQ(chart->Formulas.size(), 2u);
  EXPECT_EQ(chart->Formulas[1], b);
  EXPECT_TRUE(chart->verticesDirty());
  VertexHelper vh;
  chart->PopulateMesh(vh);
  // Grid at x = +-100 and y = +-100, then the segment (-200, -150) to (200, 0) of width 6.
  ASSERT_EQ(vh.currentVertCount(), 5 * 4);
  EXPECT_NEAR(vh.vertices()[16].position.x, -200 - 3 * 150 / 427.2002f, 1e-3f);
}

}  // namespace
