// Fade groups and their pulses, reveals, and the fog tile pool.
#include <cmath>

#include "Client/World/Fog/FogTestSupport.h"

namespace {

using namespace fogtest;

plat::Color CloudColor(plat::GameObject* go) {
  return go->GetComponent<plat::MeshRenderer>()->GetPropertyBlock().GetColor("_CloudColor").value_or(plat::Color(-1, -1, -1, -1));
}

TEST_F(FogTest, FadeGroupsByIdAndKind) {
  MakeScene();
  ASSERT_TRUE(Init(50, AllFog(50)));
  const int id = Fog::FadeTile2Id(34, 12);
  EXPECT_EQ(id, 34 + 12 * 100000);
  EXPECT_TRUE(worldtest::Near(Fog::FadeId2Tile(id), {34, 12}));
  EXPECT_TRUE(Fog::CreateFadeGroup(id, Fog::FADE_TYPE_CLICK, 5));
  ASSERT_EQ(Fog::Groups.size(), 1u);
  EXPECT_EQ(Fog::Groups[0].tileX, 34);
  EXPECT_EQ(Fog::Groups[0].tileY, 12);
  EXPECT_TRUE(Fog::CreateFadeGroup(id, Fog::FADE_TYPE_CLICK, 5));
  EXPECT_EQ(Fog::Groups.size(), 1u);
  // An exploration replaces the pick, after its tiles were restored (at the high level the pick
  // had written its pulse into them).
  Fog::ChangeLevel(2);
  Step();
  EXPECT_NE(Alpha(34, 12), 128);
  EXPECT_TRUE(Fog::CreateFadeGroup(id, Fog::FADE_TYPE_EXPLORE, 5));
  ASSERT_EQ(Fog::Groups.size(), 1u);
  EXPECT_EQ(Fog::Groups[0].fadeType, Fog::FADE_TYPE_EXPLORE);
  EXPECT_EQ(Fog::Groups[0].fadeTimeHigh, 0.0f);  // a new group
  EXPECT_EQ(Alpha(34, 12), 128);
  // A pick asked over an exploration keeps the exploration.
  EXPECT_TRUE(Fog::CreateFadeGroup(id, Fog::FADE_TYPE_CLICK, 5));
  EXPECT_EQ(Fog::Groups[0].fadeType, Fog::FADE_TYPE_EXPLORE);
  // By kind: only the picks go.
  Fog::CreateFadeGroup(Fog::FadeTile2Id(0, 0), Fog::FADE_TYPE_CLICK, 5);
  Fog::CreateFadeGroup(Fog::FadeTile2Id(5, 0), Fog::FADE_TYPE_CLICK, 5);
  Fog::RemoveFadeGroupByType(Fog::FADE_TYPE_CLICK);
  EXPECT_EQ(Fog::Groups.size(), 1u);
  EXPECT_EQ(Fog::FadeGroupRemoveList.size(), 2u);
  Fog::RemoveFadeGroupById(12345);  // none: nothing
  EXPECT_EQ(Fog::Groups.size(), 1u);
}

TEST_F(FogTest, AGroupOfSizeThreeCoversThreeByThree) {
  MakeScene();
  ASSERT_TRUE(Init(10, AllFog(10)));
  Fog::ChangeLevel(2);
  Fog::CreateFadeGroup(Fog::FadeTile2Id(2, 2), Fog::FADE_TYPE_EXPLORE, 3);
  Step();
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 10; ++y) {
      const bool in = x >= 2 && x < 5 && y >= 2 && y < 5;
      EXPECT_EQ(Highlight(x, y), in ? 1 : 0) << x << ", " << y;
    }
  Fog::RemoveFadeGroupById(Fog::FadeTile2Id(2, 2));
  for (int x = 2; x < 5; ++x)
    for (int y = 2; y < 5; ++y) {
      EXPECT_EQ(Highlight(x, y), 0);
      EXPECT_EQ(Alpha(x, y), 128);
    }
}

TEST_F(FogTest, LowLevelPulseTintsTheFogTiles) {
  MakeScene();
  ASSERT_TRUE(Init(10, AllFog(10)));
  Fog::CreateFogAt(1, 1, nullptr);
  Fog::CreateFogAt(6, 1, nullptr);
  assets->Deliver();
  plat::GameObject* a = Fog::FogTileAt(1, 1)->go.get();
  plat::GameObject* b = Fog::FogTileAt(6, 1)->go.get();
  Fog::CreateFadeGroup(Fog::FadeTile2Id(0, 0), Fog::FADE_TYPE_CLICK, 5);
  Fog::CreateFadeGroup(Fog::FadeTile2Id(5, 0), Fog::FADE_TYPE_EXPLORE, 5);
  const auto a0 = Uploads(Fog::LodMaskAlpha);
  Step();
  EXPECT_FLOAT_EQ(Fog::FadeGroup::fadeTimeLow, 1.012f);  // two groups, one step
  // Tinted with the factor of the frame they were drawn in.
  EXPECT_FLOAT_EQ(CloudColor(a).r, 1.0f);
  EXPECT_FLOAT_EQ(CloudColor(b).r, 188 / 255.0f);
  EXPECT_FLOAT_EQ(CloudColor(b).a, 0.8f);
  Step();
  EXPECT_FLOAT_EQ(CloudColor(a).g, 1.012f);
  // Walks up to 1.2 and turns back.
  float top = 0;
  int turnedAt = 0;
  for (int f = 3; f < 60 && !turnedAt; ++f) {
    const float before = Fog::FadeGroup::fadeTimeLow;
    Step();
    top = std::max(top, Fog::FadeGroup::fadeTimeLow);
    if (Fog::FadeGroup::fadeTimeLow < before) turnedAt = f;
  }
  EXPECT_NEAR(top, 1.2f, 0.0121f);
  EXPECT_GE(top, 1.2f - 1e-4f);
  EXPECT_EQ(turnedAt, 18);  // 17 steps of 0.012 reach 1.204 after frame 17; frame 18 steps back
  EXPECT_EQ(Uploads(Fog::LodMaskAlpha), a0);  // the low level leaves the textures alone
  // The phase is shared and outlives the groups.
  Fog::RemoveFadeGroupByType(Fog::FADE_TYPE_CLICK);
  Fog::RemoveFadeGroupByType(Fog::FADE_TYPE_EXPLORE);
  EXPECT_EQ(CloudColor(a), plat::Color(1, 1, 1, 1));
  const float phase = Fog::FadeGroup::fadeTimeLow;
  Step(3);
  EXPECT_EQ(Fog::FadeGroup::fadeTimeLow, phase);
}

TEST_F(FogTest, HighLevelPulseOfAnExplorationAndOfAPick) {
  MakeScene();
  ASSERT_TRUE(Init(10, AllFog(10)));
  Fog::OpenFog(1, 1);
  Fog::ChangeLevel(2);
  Fog::CreateFadeGroup(Fog::FadeTile2Id(0, 0), Fog::FADE_TYPE_EXPLORE, 5);
  Fog::CreateFadeGroup(Fog::FadeTile2Id(5, 5), Fog::FADE_TYPE_CLICK, 5);
  // The highlight climbs by 1/255 a frame while the phase rises to 1.5 (19 steps of 0.08),
  // then falls; the fog alpha moves by 0.08 x 0.08 a frame. A pick keeps no highlight.
  const int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 18, 17, 16, 15};
  float hight = 0.5f;
  for (int f = 0; f < int(std::size(expected)); ++f) {
    Step();
    hight += (f < 19 ? 0.08f : -0.08f) * 0.08f;
    EXPECT_EQ(Highlight(0, 0), expected[f]) << "frame " << f + 1;
    EXPECT_EQ(Alpha(0, 0), int(std::lround(hight * 255))) << "frame " << f + 1;
    EXPECT_EQ(Highlight(5, 5), 0);
    EXPECT_EQ(Alpha(5, 5), Alpha(0, 0));
  }
  EXPECT_EQ(Highlight(1, 1), 0);  // open tiles are left alone
  EXPECT_EQ(Alpha(1, 1), 0);
}

TEST_F(FogTest, ARevealFadesOverOneSecond) {
  MakeScene();
  ASSERT_TRUE(Init(10, AllFog(10)));
  Fog::OpenFog(2, 2);
  Fog::OpenFog(3, 2);
  Fog::CrateFadeFog({{2, 2}, {3, 2}, {-4, 99}});
  Step(1, 0.25f);
  Step(1, 0.25f);
  EXPECT_EQ(Alpha(2, 2), 64);  // 0.25 at half a second
  EXPECT_EQ(Alpha(3, 2), 64);
  Fog::CloseFog(3, 2);  // fogged again meanwhile
  Step(1, 0.25f);
  Step(1, 0.25f);
  EXPECT_EQ(Alpha(2, 2), 0);
  EXPECT_EQ(Fog::FadeTileFog.size(), 1u);  // not past its time yet
  Step(1, 0.1f);
  EXPECT_TRUE(Fog::FadeTileFog.empty());
  EXPECT_EQ(Alpha(2, 2), 0);
  EXPECT_EQ(Alpha(3, 2), 128);  // left as fog at the end
}

TEST_F(FogTest, FogTilePool) {
  MakeScene();
  ASSERT_TRUE(Init(10, AllFog(10)));
  std::vector<plat::GameObject*> got;
  auto keep = [&](plat::GameObject* go) { got.push_back(go); };
  Fog::CreateFogAt(1, 2, keep);
  EXPECT_TRUE(got.empty());  // only once the asset has arrived
  EXPECT_EQ(assets->Deliver(), 1);
  ASSERT_EQ(got.size(), 1u);
  plat::GameObject* first = got[0];
  EXPECT_EQ(first->transform().parent(), lowLevel);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(CloudColor(first), plat::Color(1, 1, 1, 1));
  EXPECT_EQ(Fog::FogTileAt(1, 2)->go.get(), first);
  // Released: inactive with its shadow, then reused at once for another tile.
  Fog::ReleaseFogAt(1, 2);
  Fog::ReleaseFogAt(1, 2);  // none: nothing
  EXPECT_FALSE(first->activeSelf());
  plat::GameObject* shadow = first->transform().Find("shadow")->gameObject();
  EXPECT_FALSE(shadow->activeSelf());
  Fog::CreateFogAt(7, 7, keep);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], first);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FALSE(shadow->activeSelf());
  EXPECT_TRUE(assets->pending.empty());
  // A second request for a tile in use gets the same object, not a second one.
  Fog::CreateFogAt(7, 7, keep);
  EXPECT_EQ(got.back(), first);
  EXPECT_TRUE(assets->pending.empty());
  // Two requests for one tile before the asset arrives: one object in use, the other idle.
  Fog::CreateFogAt(3, 3, keep);
  Fog::CreateFogAt(3, 3, keep);
  EXPECT_EQ(assets->Deliver(), 2);
  EXPECT_EQ(got[got.size() - 1], got[got.size() - 2]);
  EXPECT_EQ(Fog::FogTileCount(), 2u);
  ASSERT_EQ(Fog::FogTileBuffer().size(), 1u);
  EXPECT_FALSE(Fog::FogTileBuffer()[0].go->activeSelf());
  // Clearing the map parks everything; the idle list is a stack.
  plat::GameObject* at33 = Fog::FogTileAt(3, 3)->go.get();
  Fog::ClearFogMap();
  EXPECT_EQ(Fog::FogTileCount(), 0u);
  ASSERT_EQ(Fog::FogTileBuffer().size(), 3u);
  EXPECT_EQ(Fog::FogTileBuffer().back().go.get(), at33);  // used last, parked last
  Fog::CreateFogAt(0, 0, nullptr);
  EXPECT_EQ(Fog::FogTileAt(0, 0)->go.get(), at33);
  // A set-up destroys every fog tile object through the asset service.
  ASSERT_TRUE(Init(10, AllFog(10)));
  EXPECT_EQ(assets->destroyed, 3);
  EXPECT_EQ(Fog::FogTileCount(), 0u);
  EXPECT_TRUE(Fog::FogTileBuffer().empty());
  // An object that arrives afterwards is registered as usual; destroying the component
  // destroys it.
  Fog::CreateFogAt(4, 4, nullptr);
  assets->Deliver();
  EXPECT_EQ(Fog::FogTileCount(), 1u);
  plat::DestroyImmediate(mgr->gameObject());
  EXPECT_EQ(assets->destroyed, 4);
}

TEST_F(FogTest, TileColoursGoThroughTheSharedBlock) {
  MakeScene();
  ASSERT_TRUE(Init(10, AllFog(10)));
  Fog::CreateFogAt(2, 3, nullptr);
  assets->Deliver();
  plat::GameObject* go = Fog::FogTileAt(2, 3)->go.get();
  auto* r = go->GetComponent<plat::MeshRenderer>();
  auto shared = std::make_shared<plat::Material>();
  r->sharedMaterial = shared;
  Fog::SetFogTileColor(2, 3, plat::Color(0.5f, 0.5f, 1, 1), 2.0f);
  EXPECT_EQ(CloudColor(go), plat::Color(1, 1, 2, 2));
  EXPECT_EQ(r->sharedMaterial, shared);  // no instance made
  Fog::SetFogTileColor(9, 9, plat::Color(0, 0, 0, 0), 1.0f);  // no tile there: nothing
  Fog::ResetFadeObject(r);
  EXPECT_EQ(CloudColor(go), plat::Color(1, 1, 1, 1));
}

}  // namespace
