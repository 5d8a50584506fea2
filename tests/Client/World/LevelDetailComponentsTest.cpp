// The level-of-detail components: camera levels and blur plane, widths, shadow distance, castle,
// village, deposit fade, crowded view and the scaler curves, resource points, ground materials.
#include <gtest/gtest.h>

#include <deque>

#include "Client/World/ClientUtils.h"
#include "Client/World/GridCollide.h"
#include "Client/World/LevelDetailComponents.h"
#include "Client/World/MapManager.h"
#include "Client/World/LevelDetailManager.h"
#include "FakeServices.h"
#include "Platform/Render/Material.h"
#include "Platform/Scene/Transform.h"
#include "WorldTestSupport.h"

namespace {

using namespace Client;
using plat::AnimationCurve;

// An asset service whose material loads wait until the test delivers them.
class MaterialAssets : public Tavorine::Module, public Tavorine::IAssetService {
  PLAT_TYPE(MaterialAssets, Tavorine::Module, "WorldTest.MaterialAssets")

 public:
  static void Reflect(plat::TypeBuilder<MaterialAssets>& t) { t.Implements<Tavorine::IAssetService>(); }
  struct Handle : Tavorine::IAsset {
    std::string key;
    plat::Material material;
    const std::string& assetName() const override { return key; }
    plat::Scene* scene() const override { return nullptr; }
    void UnloadScene() override {}
    // Answers for a Material and gives null for other types. The method is const but callers get a
    // mutable pointer, hence the cast; it points into this handle and is good only while the
    // handle lives.
    void* asset(const std::type_info& t) const override {
      return t == typeid(plat::Material) ? const_cast<plat::Material*>(&material) : nullptr;
    }
    void Attack(plat::EngineObject*) override {}
    void Release() override {}
    void Retain() override {}
    int Process() override { return 0; }
  };
  struct Pending {
    std::shared_ptr<Handle> handle;
    AssetCallback done;
  };
  std::deque<Pending> pending;
  using IAssetService::LoadAssetAsync;
  // Returns the handle at once without calling done; the callback waits in pending until
  // DeliverAll. The material is named after its key so a test can tell which one reached a
  // renderer.
  std::shared_ptr<Tavorine::IAsset> LoadAssetAsync(std::string_view key, const Tavorine::AssetType&,
                                                   AssetCallback done, plat::EngineObject*) override {
    auto h = std::make_shared<Handle>();
    h->key = std::string(key);
    h->material.name = h->key;
    pending.push_back({h, std::move(done)});
    return h;
  }
  // Takes the entry off the queue before calling back, so a callback that asks for another load
  // may push to the deque without harm, and that load is delivered in the same loop.
  void DeliverAll() {
    while (!pending.empty()) {
      Pending p = std::move(pending.front());
      pending.pop_front();
      p.done(p.handle);
    }
  }
  void SetOBBPath(std::string_view) override {}
};

class Components : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    camera = MakeCamera({0, 10, 0});
    camera->fieldOfView = 10;
    // Shader globals and quality settings are static, so values and the count of shadow distance
    // sets would otherwise carry over from an earlier test.
    plat::Shader::ClearGlobals();
    plat::QualitySettings::Reset();
  }
  // The manager multiplies the reported value by the field of view, which SetUp fixes at 10:
  // Report(220) passes 22 and yields a distance of 220.
  void Report(float lod) { ClientUtils::lodManager()->UpdateLodDistance(camera, lod / 10.0f); }
  void Commit() { LevelDetailManager::CommitLodDistance(); }
  plat::Camera* camera = nullptr;
};

TEST_F(Components, CameraLevelsBlurPlaneWidthsAndListeners) {
  auto* lc = camera->gameObject()->AddComponent<LevelDetailCamera>();
  EXPECT_EQ(LevelDetailCamera::instance(), lc);
  lc->m_lod_array = std::vector<float>{100, 200, 300, 400};  // levels 0..4
  lc->m_map_piece_width_curve = AnimationCurve::Linear(0, 44.5f, 1000, 44.5f);
  lc->m_map_piece_plane_width_curve = AnimationCurve::Linear(0, 45.5f, 1000, 45.5f);
  plat::GameObject* blur = plat::GameObject::Create("blur");
  lc->m_blur_plane = plat::MakeWeak(blur);
  std::vector<std::pair<int, int>> changes;
  lc->AddLodChange([&](int p, int c) { changes.push_back({p, c}); });
  Step();  // registers
  const float at[] = {50, 150, 250, 350};  // a distance in each of the levels 0..3
  // Coming to level 2 leaves the plane as it was. Level 0 depends on where the camera came from:
  // from 1 a shown plane goes off, from 2 a hidden one comes on.
  struct Case {
    int from, to;
    bool before, after;  // blur plane active
  } cases[] = {{1, 2, false, false}, {3, 2, false, false}, {1, 2, true, true}, {1, 0, true, false},
               {0, 1, false, true},  {2, 3, false, true},  {2, 0, false, true}};
  for (const Case& c : cases) {
    // Puts the camera in the starting level. That may itself fire the listener and touch the
    // plane, so the plane, the list and the log count are set up afterwards.
    Report(at[c.from]);
    Commit();
    blur->SetActive(c.before);
    changes.clear();
    const int logs = Logged("LodChange:dfx:");
    Report(at[c.to]);
    EXPECT_EQ(blur->activeSelf(), c.after) << c.from << "->" << c.to;
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{c.from, c.to}}));
    EXPECT_EQ(Logged("LodChange:dfx:") - logs, 1);
  }
  EXPECT_GT(Logged("LodChange:dfx:50 cur_lod:0"), 0);  // the distance and the level the change ended in
  // Half to even: 44.5 -> 44, 45.5 -> 46.
  EXPECT_EQ(ClientUtils::mapManager()->m_piece_width, 44.0f);
  EXPECT_EQ(ClientUtils::mapManager()->m_piece_plane_width, 46.0f);
  EXPECT_EQ(lc->GetMapPieceWidth(), 44.5f);
  // No crossing: nothing.
  Commit();
  changes.clear();
  // The last case ended at 50, which the commit made the previous distance. 51 lies below 100 as
  // well, so the listener stays quiet; against the uncommitted 250 it would have been a change.
  Report(at[0] + 1);
  EXPECT_TRUE(changes.empty());
  // A threshold belongs to the level below it, and past the last one the level stays at the last
  // index: 99999 gives 3 with four entries.
  EXPECT_EQ(lc->GetLodLevelByDxf(100), 0);
  EXPECT_EQ(lc->GetLodLevelByDxf(100.5f), 1);
  EXPECT_EQ(lc->GetLodLevelByDxf(99999), 3);
}

TEST_F(Components, ShadowDistanceIsClampedAndSetOnlyOnAChange) {
  auto* lc = camera->gameObject()->AddComponent<LevelDetailCamera>();
  struct Case {
    float lod, shadow;
  } cases[] = {{0, 50}, {1500, 70}, {1500, 70}, {5000, 130}, {1000, 50}};
  for (const Case& c : cases) {
    Report(c.lod);
    // No Step has run, so the component is not registered and the test calls the update itself.
    lc->UpdateShadowDistance();
    EXPECT_EQ(plat::QualitySettings::shadowDistance(), c.shadow) << c.lod;
  }
  EXPECT_EQ(plat::QualitySettings::shadowDistanceSets(), 4);  // the repeated 70 was not set again
}

TEST_F(Components, CastleScaleIsBoundedAndItsCapShrinks) {
  plat::GameObject* castle = plat::GameObject::Create("castle");
  auto* grid = castle->AddComponent<GridCollideMgr>();
  auto* lc = castle->AddComponent<LevelDetailCastle>();
  // The curve value is held between 0 and 7 before it reaches the GridCollideMgr on the same
  // object: -3 becomes 0, 9 becomes 7, 2.5 passes.
  struct Case {
    float curve, scale;
  } cases[] = {{-3, 0}, {9, 7}, {2.5f, 2.5f}};
  for (const Case& c : cases) {
    lc->m_scale_curve = AnimationCurve::Constant(0, 1, c.curve);
    lc->UpdateLod();
    EXPECT_EQ(grid->m_lastScale, c.scale) << c.curve;
  }
  lc->m_scale_curve = AnimationCurve::Constant(0, 1, 9);
  // The factor multiplies the cap in force, not the original 7, so repeated calls compound: 7 *
  // 0.5 = 3.5, then 3.5 * 0.5 = 1.75.
  LevelDetailCastle::SetMaxScaleS(lc, 0.5f);
  lc->UpdateLod();
  EXPECT_EQ(grid->m_lastScale, 3.5f);
  LevelDetailCastle::SetMaxScaleS(lc, 0.5f);
  lc->UpdateLod();
  EXPECT_EQ(grid->m_lastScale, 1.75f);
  EXPECT_EQ(LevelDetailCastle::GetCurrentCityScaleS(lc), 9.0f);  // neither clamped nor capped
  auto* village = plat::GameObject::Create("village")->AddComponent<LevelDetailVilliage>();
  village->m_scale_curve = AnimationCurve::Constant(0, 1, -1);
  village->UpdateLod();
  EXPECT_EQ(village->transform()->localScale(), plat::Vector3(-1, -1, -1));  // no lower bound
  village->m_scale_curve = AnimationCurve::Constant(0, 1, 9);
  village->UpdateLod();
  EXPECT_EQ(village->transform()->localScale().x, 7.0f);
}

TEST_F(Components, DepositFadesItsAlphaAndResetsInThePool) {
  plat::GameObject* deposit = plat::GameObject::Create("deposit");
  auto* grid = deposit->AddComponent<GridCollideMgr>();
  plat::GameObject* icon = plat::GameObject::Create("icon", &deposit->transform());
  // The manager ignores SetTargetAlpha while it holds no items, so one icon is needed for the fade
  // to show.
  grid->Add(icon->AddComponent<GridCollideItem>());
  auto* d = deposit->AddComponent<LevelDetailDeposit>();
  d->FadeIn();
  // Half a second takes the alpha from 1 to 0.75, a rate of 0.5 per second, so the whole fade
  // lasts two seconds. FadeIn lowers the alpha.
  Step(5, 0.1f);
  EXPECT_NEAR(grid->targetAlpha(), 0.75f, 1e-4f);
  // Without an asset service a despawn counts as a shut-down and the component stays registered,
  // so one is set first.
  Tavorine::CoreUtils::assetService(std::make_shared<worldtest::NullAssets>());
  deposit->SendMessage("OnDespawn");
  EXPECT_EQ(grid->targetAlpha(), 1.0f);
  EXPECT_FALSE(d->m_is_fade_in);
  d->FadeIn();
  // 2.5 seconds outlast the two of the fade: the alpha stops at exactly 0 and the flag clears
  // itself.
  Step(25, 0.1f);
  EXPECT_EQ(grid->targetAlpha(), 0.0f);
  EXPECT_FALSE(d->m_is_fade_in);
}

TEST_F(Components, CrowdedViewAndTheScalerCurves) {
  auto* s = plat::GameObject::Create("scaler")->AddComponent<LevelDetailScalerManager>();
  EXPECT_EQ(LevelDetailScalerManager::instance(), s);
  // The first number must exceed the second; equal counts are not yet crowded.
  s->SynSquresNumInScreen(20, 20);
  EXPECT_FALSE(s->isGreatManySqureInScreen());
  s->SynSquresNumInScreen(21, 20);
  EXPECT_TRUE(s->isGreatManySqureInScreen());
  s->m_tree_scale_curve = AnimationCurve::Constant(0, 1, 1.5f);
  s->m_unit_scale_curve = AnimationCurve::Constant(0, 1, 2);
  s->m_unitModel_scale_curve = AnimationCurve::Constant(0, 1, 3);
  s->m_fog_shade_curve = AnimationCurve::Constant(0, 1, 0.25f);
  s->UpdateLod();
  EXPECT_EQ(plat::Shader::GetGlobalFloat("_TreeScale"), 1.5f);
  EXPECT_EQ(plat::Shader::GetGlobalFloat("_FogShade"), 0.25f);
  EXPECT_EQ(s->unitScale(), 2.0f);
  EXPECT_EQ(s->unitModelScale(), 3.0f);
  auto* fog = plat::GameObject::Create("fog")->AddComponent<LevelDetailFog>();
  fog->m_curve = AnimationCurve::Constant(0, 1, 0.7f);
  fog->UpdateLod();
  EXPECT_EQ(plat::Shader::GetGlobalFloat("_DepthTweak"), 0.7f);
  auto* scale = plat::GameObject::Create("scale")->AddComponent<LevelDetailScale>();
  scale->m_scale_curve = AnimationCurve::Linear(0, 0, 1000, 10);
  scale->m_scale_explore_curve = AnimationCurve::Constant(0, 1, 4);
  // Half way along the line from 0 to 10 over 1000, so the scale is 5.
  Report(500);
  scale->UpdateLod();
  EXPECT_NEAR(scale->transform()->localScale().x, 5.0f, 1e-4f);
  scale->IsExplore = true;
  scale->UpdateLod();
  EXPECT_EQ(scale->transform()->localScale().x, 4.0f);
}

TEST_F(Components, ResourcePointSwapsForItsSimpleObject) {
  plat::GameObject* point = plat::GameObject::Create("rss");
  auto* rss = point->AddComponent<Rss>();
  EXPECT_EQ(*rss->m_lod_array, (std::vector<float>{200, 250, 2000}));
  plat::GameObject* simple = plat::GameObject::Create("simple");
  rss->SetLodGo(simple);
  EXPECT_FALSE(simple->activeSelf());
  Step();  // registers
  // Level 0 shows the point, level 1 the simple object, and level 2 keeps what was shown: 1000
  // after 220 leaves the simple object, 1000 right after 150 leaves the point.
  struct Case {
    float lod;
    bool self, simple;
  } cases[] = {{150, true, false}, {220, false, true}, {1000, false, true}, {150, true, false}, {1000, true, false}};
  for (const Case& c : cases) {
    // The point must go on receiving reports while its own object is inactive, or the 150 after
    // 1000 could not bring it back.
    Report(c.lod);
    EXPECT_EQ(point->activeSelf(), c.self) << c.lod;
    EXPECT_EQ(simple->activeSelf(), c.simple) << c.lod;
  }
}

TEST_F(Components, GroundLoadsItsMaterialByNameAndIgnoresALateOne) {
  auto assets = std::make_shared<MaterialAssets>();
  Tavorine::CoreUtils::assetService(assets);
  // Both (Clone) suffixes are cut, then level 1 adds _lod1 and level 0 adds _mat; level 2 has no
  // material and gives an empty key.
  EXPECT_EQ(LevelDetailMapGround::MaterialKey("Tile_3(Clone)(Clone)", 1), "Tile_3_lod1");
  EXPECT_EQ(LevelDetailMapGround::MaterialKey("Tile_3(Clone)", 0), "Tile_3_mat");
  EXPECT_EQ(LevelDetailMapGround::MaterialKey("Tile_3", 2), "");
  plat::GameObject* piece = plat::GameObject::Create("Tile_3(Clone)");
  auto* renderer = piece->AddComponent<plat::MeshRenderer>();
  auto* ground = piece->AddComponent<LevelDetailMapGround>();
  ground->m_lod_array = std::vector<float>{200, 250};
  Step();
  Report(220);  // level 1
  ASSERT_EQ(assets->pending.size(), 1u);
  EXPECT_EQ(assets->pending.front().handle->key, "Tile_3_lod1");
  assets->DeliverAll();
  ASSERT_NE(renderer->sharedMaterial, nullptr);
  EXPECT_EQ(renderer->sharedMaterial->name, "Tile_3_lod1");
  Commit();
  // Compared with the committed 220 this crosses 200 and asks for a load; against the 0 from the
  // first Step it would not be a crossing.
  Report(100);  // level 0
  EXPECT_EQ(assets->pending.front().handle->key, "Tile_3_mat");
  // The queue still owns the handle and the callback, so the callback does run below, with its
  // component already destroyed.
  plat::EngineObject::DestroyImmediate(piece);
  assets->DeliverAll();  // arrives after the piece is gone: ignored
  EXPECT_TRUE(assets->pending.empty());
}

}  // namespace
