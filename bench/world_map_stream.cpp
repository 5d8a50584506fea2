// links: client_world tav_mapdata_writer
// A streaming frame in which the view centre crosses a cell of all three layers (data re-read,
// three of nine small and large pieces replaced and their objects made), with the pieces'
// objects taken from a pool of parked instances against bare instantiation and destruction.
// Counters: medians per frame, the ratio, objects made per frame.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Client/World/ClientUtils.h"
#include "Client/World/MapManager.h"
#include "PairRatio.h"
#include "Platform/Base/Console.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Engine.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Transform.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/Module.h"
#include "tools/mapdata/MapDataWriter.h"

namespace {

// Makes objects at once; pooled, a destroyed one is parked and handed out again.
class StreamAssets : public Tavorine::Module, public Tavorine::IAssetService {
  PLAT_TYPE(StreamAssets, Tavorine::Module, "Bench.StreamAssets")

 public:
  static void Reflect(plat::TypeBuilder<StreamAssets>& t) { t.Implements<Tavorine::IAssetService>(); }
  void SetOBBPath(std::string_view) override {}
  bool pooled = false;
  long made = 0;
  std::map<std::string, std::vector<plat::GameObject*>, std::less<>> parked;
  std::map<const plat::EngineObject*, std::string> names;

  void Instantiate(std::string_view name, InstanceCallback done) override {
    ++made;
    plat::GameObject* go = nullptr;
    if (pooled) {
      auto& list = parked[std::string(name)];
      if (!list.empty()) {
        go = list.back();
        list.pop_back();
        go->SetActive(true);
      }
    }
    if (!go) {
      go = plat::GameObject::Create(std::string(name));
      if (pooled) names[go] = std::string(name);
    }
    done(go);
  }
  void InstantiateSlowly(std::string_view name, InstanceCallback done) override { Instantiate(name, std::move(done)); }
  void Destroy(plat::EngineObject* obj) override {
    auto it = names.find(obj);
    if (!pooled || it == names.end()) {
      if (it != names.end()) names.erase(it);
      return plat::DestroyImmediate(obj);
    }
    auto* go = static_cast<plat::GameObject*>(obj);
    go->SetActive(false);
    go->transform().SetParent(nullptr, false);
    parked[it->second].push_back(go);
  }
};

struct World {
  std::shared_ptr<StreamAssets> assets = std::make_shared<StreamAssets>();
  Client::MapManager* map = nullptr;
  bool there = false;

  explicit World(bool pooled) {
    assets->pooled = pooled;
    Tavorine::CoreUtils::assetService(assets);
    Client::ClientUtils::ClearCore();
    map = Client::ClientUtils::mapManager();
    map->SetMapWidth(10);
    mapdata::Template t{"T"};
    for (int j = 0; j < 9; ++j) t.planes.push_back({"Tile_ground"});
    for (int a = 0; a < 30; ++a)
      t.adornments.push_back({a % 3 ? "tree_" + std::to_string(a % 4) : "Grove_oak", float(a * 6), 0, float(180 - a * 6)});
    map->ReadBriefBytes(mapdata::BriefBinary(std::vector<mapdata::BriefTile>(100, {"T"}), 10), 0, 0, false, "b");
    map->ReadTileBytes(mapdata::TileBinary({t}), 0, false, "t");
    Frame();
  }
  // 170 and 190 lie on either side of a small, a large and a tile cell border.
  void Frame() {
    there = !there;
    map->UpdateViewCenter({there ? 190.0f : 170.0f, 500.0f});
  }
};

void BM_CellCrossingPooledAgainstBare(benchmark::State& state) {
  plat::Console::SetEcho(false);
  plat::PlayerLoop::Reset();
  // One manager, its asset service switched between pooling and bare instantiation per side.
  World pooled(true);
  const long before = pooled.assets->made;
  pooled.Frame();
  const long perFrame = pooled.assets->made - before;
  benchpair::Run(
      state, [&] {
        pooled.assets->pooled = true;
        pooled.Frame();
      },
      [&] {
        pooled.assets->pooled = false;
        pooled.Frame();
      },
      15, 2e6);
  state.counters["objects_per_frame"] = double(perFrame);
}

}  // namespace

BENCHMARK(BM_CellCrossingPooledAgainstBare)->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
