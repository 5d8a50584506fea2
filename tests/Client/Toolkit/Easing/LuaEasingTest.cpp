// The easing library as the game-rules module reaches it: by name, from a Lua module.
#include <gtest/gtest.h>

#include "Client/Toolkit/Easing/EasingManager.h"
#include "PeripheryLua.h"

namespace {

// Run returns its results as one list, so their order here fixes the indexes the test reads: the
// first entry becomes out[0].
constexpr std::string_view kModule = R"lua(
local M = class("EasingTest.Module")
-- Enumerations cross as integers: QuadEaseOut 1, BackEaseInOut 39, BackEaseOutIn 40.
local E = { Linear = 0, QuadEaseOut = 1, BackEaseInOut = 39, BackEaseOutIn = 40 }
function M.static.Run(easing)
  return {
    easing:GetEaseProgress(E.QuadEaseOut, 0.5),
    easing:GetEaseProgress(E.Linear, 2, 10, 5, 4),
    easing:GetEaseTypeOpposite(E.BackEaseOutIn) == E.BackEaseInOut,
    easing:QuadEaseOutIn(0.5, 0, 1, 1),
    easing:BounceEaseOut(1, 2, 3, 1),
    easing:Linear(1, 0, 4, 2),
    easing:GetEaseTypeOpposite(E.BackEaseInOut),
  }
end
function M.static.Wrong(easing) return easing:NoSuchCurve(1, 2, 3, 4) end
)lua";

TEST(LuaEasing, TheModuleEvaluatesCurvesByName) {
  periphery_test::LuaModule lua(kModule);
  // The module calls the curves as methods on an object, so it gets an instance, although the C++
  // tests use the class without one.
  const plat::Value easing(std::make_shared<Client::EasingManager>());
  const auto out = lua.Call("EasingTest.Module", "Run", {easing}).As<std::vector<plat::Value>>();
  // Stops before the indexing below if the list is short.
  ASSERT_EQ(out.size(), 7u);
  EXPECT_DOUBLE_EQ(out[0].As<double>(), 0.75);
  EXPECT_DOUBLE_EQ(out[1].As<double>(), 12.5);
  EXPECT_TRUE(out[2].As<bool>());
  EXPECT_DOUBLE_EQ(out[3].As<double>(), 0.5);
  // Time equals duration, so the curve is at its end: 2 + 3 = 5.
  EXPECT_DOUBLE_EQ(out[4].As<double>(), 5);
  EXPECT_DOUBLE_EQ(out[5].As<double>(), 2);
  EXPECT_EQ(out[6].As<int>(), 40);
  // An unknown curve name must surface as an error in the C++ caller.
  EXPECT_ANY_THROW(lua.Call("EasingTest.Module", "Wrong", {easing}));
}

}  // namespace
