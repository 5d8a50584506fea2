// The connection map against scipy's labelling, exploring next to it, and the searches.
#include <string>

#include "Client/World/Fog/FogFixtures.h"
#include "Client/World/Fog/FogTestSupport.h"

namespace {

using namespace fogtest;

std::string Marks() {
  std::string s;
  for (int y = 0; y < Fog::MapSize; ++y)
    for (int x = 0; x < Fog::MapSize; ++x) s += char('0' + Fog::GetConnection(x, y));
  return s;
}

TEST_F(FogTest, FloodFillMatchesScipyLabel) {
  const int side = fogfix::kFillSide[0];
  auto bits = std::make_shared<Bytes>(std::begin(fogfix::kFillBytes), std::end(fogfix::kFillBytes));
  ASSERT_TRUE(Init(side, bits));
  EXPECT_EQ(Fog::GetConnection(0, 0), 0);  // no map before the first fill
  Fog::BuildConnections(fogfix::kFillStartA[0], fogfix::kFillStartA[1], true);
  EXPECT_EQ(Marks(), fogfix::kFillFirst);
  // A second fill without clearing adds its own region to the first.
  Fog::BuildConnections(fogfix::kFillStartB[0], fogfix::kFillStartB[1], false);
  EXPECT_EQ(Marks(), fogfix::kFillBoth);
  // Clearing starts again from nothing.
  Fog::BuildConnections(fogfix::kFillStartA[0], fogfix::kFillStartA[1], true);
  EXPECT_EQ(Marks(), fogfix::kFillFirst);
  EXPECT_TRUE(Fog::LoopStack.empty());
  EXPECT_EQ(Logged(plat::LogType::Error, "LoopStack"), 0);
}

TEST_F(FogTest, AnEnclosedRegionAndExploringNextToIt) {
  ASSERT_TRUE(Init(10, Grid({
                           "##########",
                           "##########",
                           "###..#####",
                           "###..#####",
                           "##########",
                           "##########",
                           "#######..#",
                           "##########",
                           "##########",
                           "##########",
                       })));
  EXPECT_EQ(Fog::CanExploreTile(0, 0, true), 1);  // no map yet
  Fog::BuildConnections(3, 2, true);
  EXPECT_EQ(Fog::GetConnection(3, 2), 1);
  EXPECT_EQ(Fog::GetConnection(4, 3), 1);
  EXPECT_EQ(Fog::GetConnection(2, 2), 2);
  EXPECT_EQ(Fog::GetConnection(3, 4), 2);
  EXPECT_EQ(Fog::GetConnection(2, 1), 0);  // diagonal: not a neighbour
  EXPECT_EQ(Fog::GetConnection(7, 6), 0);  // the other region
  EXPECT_EQ(Fog::GetConnection(-1, 3), 0);
  // (0, 0)'s group (0..4 x 0..4) holds border tiles; (9, 9)'s does not.
  EXPECT_EQ(Fog::CanExploreTile(0, 0, false), 2);
  EXPECT_EQ(Fog::CanExploreTile(9, 9, false), 0);
  EXPECT_EQ(Fog::CanExploreTile(3, 2, false), 1);  // open
  EXPECT_EQ(Fog::CanExploreTile(3, 2, true), 2);   // open, but asked about its group
  EXPECT_TRUE(Fog::AddTempOpenFog(9, 9));
  EXPECT_EQ(Fog::CanExploreTile(9, 9, false), 1);  // a temporary opening counts as open
  // Opening a border tile grows the region from it, without a refill.
  Fog::OpenFog(2, 2);
  EXPECT_EQ(Fog::GetConnection(2, 2), 1);
  EXPECT_EQ(Fog::GetConnection(1, 2), 2);
  EXPECT_EQ(Fog::GetConnection(2, 1), 2);
  // A closed tile leaves the region.
  Fog::CloseFog(3, 2);
  EXPECT_EQ(Fog::GetConnection(3, 2), 0);
}

TEST_F(FogTest, ClosestFogAndItsTies) {
  ASSERT_TRUE(Init(20, std::make_shared<Bytes>(50, 255)));
  // All clear at set-up; the bitmask still answers.
  Fog::CloseFog(12, 10);
  Fog::CloseFog(10, 12);
  // Both at distance 4: (10, 12) comes first in x-major order.
  EXPECT_TRUE(worldtest::Near(Fog::FindFogClosestAt(10, 10, nullptr), {10, 12}));
  // Both lie in the group of (10, 10): left out, the next nearest wins.
  Fog::CloseFog(3, 10);
  std::unordered_map<int, bool> ignore{{Fog::GetGroupIdByTile(10, 12), true}};
  EXPECT_TRUE(worldtest::Near(Fog::FindFogClosestAt(10, 10, &ignore), {3, 10}));
  // Fade-group tiles are passed over, and stay as they were.
  Fog::CreateFadeGroup(Fog::FadeTile2Id(10, 10), 1, 5);
  Fog::OpenFog(3, 10);
  Fog::CloseFog(0, 0);
  EXPECT_TRUE(worldtest::Near(Fog::FindFogClosestAt(10, 10, nullptr), {0, 0}));  // the real best, (0, 0)
  EXPECT_TRUE(Fog::HasFogAt(12, 10, true));
  EXPECT_TRUE(Fog::TempOpenList.empty());
  // No fogged tile outside the groups: a tile of a group all the same.
  Fog::OpenFog(0, 0);
  const plat::Vector2 none = Fog::FindFogClosestAt(3, 3, nullptr);
  EXPECT_TRUE(Fog::HasFogAt(int(none.x), int(none.y), false));
}

TEST_F(FogTest, GroupForAnItem) {
  auto bits = std::make_shared<Bytes>(std::size_t(50), 255);  // 20 x 20, all open
  ASSERT_TRUE(Init(20, bits));
  auto fogN = [](int u, int v, int n) {
    for (int k = 0; k < n; ++k) Fog::AddFog(u * 5 + k % 5, v * 5 + k / 5);
  };
  // need = ceil(25 * 0.5) = 13; more than 13 fogged tiles qualify.
  fogN(2, 2, 14);
  EXPECT_TRUE(worldtest::Near(Fog::FindGroupForUseItem(5, 0.5f, 12, 12), {10, 10}));
  fogN(2, 2, 25);
  Fog::OpenFog(10, 10);
  for (int k = 13; k < 25; ++k) Fog::OpenFog(10 + k % 5, 10 + k / 5);  // 12 left: not more than need
  // Ring 1 around (2, 2): (1..3, 3) first, then (1..3, 1), then (1, 2) and (3, 2).
  fogN(3, 1, 20);
  fogN(1, 2, 20);
  EXPECT_TRUE(worldtest::Near(Fog::FindGroupForUseItem(5, 0.5f, 12, 12), {15, 5}));
  // None qualifies: the first with any fog met (the start group was no candidate).
  EXPECT_TRUE(worldtest::Near(Fog::FindGroupForUseItem(5, 0.9f, 12, 12), {15, 5}));
  // From (0, 0) the second ring meets (1, 2) first.
  EXPECT_TRUE(worldtest::Near(Fog::FindGroupForUseItem(5, 1.0f, 0, 0), {5, 10}));
  // Clamped at the edges: from the corner group every ring is searched.
  fogN(3, 3, 25);
  EXPECT_TRUE(worldtest::Near(Fog::FindGroupForUseItem(5, 0.9f, 0, 0), {15, 15}));
  // Nothing fogged anywhere: (-gs, -gs); a group side below 1 is refused.
  ASSERT_TRUE(Init(20, std::make_shared<Bytes>(std::size_t(50), 255)));
  EXPECT_TRUE(worldtest::Near(Fog::FindGroupForUseItem(5, 0.5f, 12, 12), {-5, -5}));
  EXPECT_TRUE(worldtest::Near(Fog::FindGroupForUseItem(0, 0.5f, 12, 12), {-1, -1}));
  EXPECT_EQ(Logged(plat::LogType::Error, "a group side of 0"), 1);
  EXPECT_TRUE(worldtest::Near(Fog::FindGroupForUseItem(40, 0.5f, 1, 1), {-40, -40}));  // larger than the grid
  EXPECT_TRUE(worldtest::Near(Fog::FindGroupForUseItem(5, 0.5f, 1 << 30, -(1 << 30)), {-5, -5}));
}

}  // namespace
