#pragma once
// Shared by the fog tests: a fresh scene on the manual clock with the fog component and its two
// fog planes, the fog's static state reset, an asset service that hands out "fog_tile" objects
// when the test says so, and grids made from pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/World/Fog/WarFogMgr.h"
#include "Platform/Render/Material.h"
#include "Client/World/WorldTestSupport.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/Module.h"

namespace fogtest {

using Bytes = Client::WarFogMgr::Bytes;
using Fog = Client::WarFogMgr;

// "fog_tile" objects (a mesh renderer and an active child "shadow"), handed out by Deliver.
class FogAssets : public Tavorine::Module, public Tavorine::IAssetService {
  PLAT_TYPE(FogAssets, Tavorine::Module, "FogTest.Assets")

 public:
  static void Reflect(plat::TypeBuilder<FogAssets>& t) { t.Implements<Tavorine::IAssetService>(); }
  void SetOBBPath(std::string_view) override {}
  void Instantiate(std::string_view name, InstanceCallback completed) override {
    pending.push_back({std::string(name), std::move(completed)});
  }
  void Destroy(plat::EngineObject* obj) override {
    ++destroyed;
    plat::DestroyImmediate(obj);
  }
  // Makes and hands out every object asked for so far; returns how many.
  int Deliver() {
    auto now = std::move(pending);
    pending.clear();
    for (auto& [name, cb] : now) {
      plat::GameObject* go = plat::GameObject::Create(name + "(Clone)");
      go->AddComponent<plat::MeshRenderer>();
      plat::GameObject::Create("shadow", &go->transform());
      ++made;
      cb(go);
    }
    return int(now.size());
  }
  std::vector<std::pair<std::string, InstanceCallback>> pending;
  int made = 0, destroyed = 0;
};

class FogTest : public worldtest::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    plat::Time::SetManualClock(true);
    Fog::Reset();
    assets = std::make_shared<FogAssets>();
    Tavorine::CoreUtils::assetService(assets);
  }
  void TearDown() override {
    Fog::Reset();
    WorldTest::TearDown();
  }
  // The fog component with its planes "highLevelFog" and "mountainLevelFog", and the parent of
  // the close-up fog tiles.
  void MakeScene() {
    plat::GameObject* root = plat::GameObject::Create("WarFog");
    for (const char* n : {"highLevelFog", "mountainLevelFog"}) {
      plat::GameObject* plane = plat::GameObject::Create(n, &root->transform());
      auto* r = plane->AddComponent<plat::MeshRenderer>();
      r->sharedMaterial = std::make_shared<plat::Material>();
      r->sharedMaterial->name = n;
      (n[0] == 'h' ? high : mountain) = r;
    }
    mgr = root->AddComponent<Fog>();
    lowLevel = &plat::GameObject::Create("lowLevelFog")->transform();
  }
  // A grid from rows of text, top row y = 0: '#' fogged, anything else open.
  static std::shared_ptr<Bytes> Grid(const std::vector<std::string>& rows) {
    const int side = int(rows.size());
    auto b = std::make_shared<Bytes>((side * side + 7) / 8, 0);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        if (rows[std::size_t(y)][std::size_t(x)] != '#') (*b)[std::size_t((x + y * side) / 8)] |= 1 << ((x + y * side) % 8);
    return b;
  }
  // All fogged, or all open but the listed tiles.
  static std::shared_ptr<Bytes> AllFog(int side) { return std::make_shared<Bytes>((side * side + 7) / 8, 0); }
  bool Init(int side, std::shared_ptr<Bytes> bits) { return Fog::InitFogSystem(side, std::move(bits), lowLevel); }
  // The fog alpha and the highlight of tile (x, y), in 8 bits (all four texels must agree).
  static int Alpha(int x, int y) { return Texel(*Fog::LodMaskAlpha, x, y); }
  static int Highlight(int x, int y) { return Texel(*Fog::LodMask, x, y); }
  static int Texel(const plat::Texture& t, int x, int y) {
    const int a = t.GetAlpha8(2 * x, 2 * y);
    EXPECT_EQ(a, t.GetAlpha8(2 * x + 1, 2 * y));
    EXPECT_EQ(a, t.GetAlpha8(2 * x, 2 * y + 1));
    EXPECT_EQ(a, t.GetAlpha8(2 * x + 1, 2 * y + 1));
    return a;
  }
  static std::int64_t Uploads(const std::shared_ptr<plat::Texture>& t) { return t ? t->uploadCount() : -1; }

  std::shared_ptr<FogAssets> assets;
  Fog* mgr = nullptr;
  plat::MeshRenderer *high = nullptr, *mountain = nullptr;
  plat::Transform* lowLevel = nullptr;
};

}  // namespace fogtest
