// links: tav_assets tav_pool tav_testsupport
// The asset module's instantiation of 10,000 objects from a 20-node template, fresh (load
// handle shared, copy per object) and from a warm pool; and one unload pass over 10,000 handles,
// with every owner alive (the steady state) and with every owner gone (all released). CopyOnly
// is the bare engine copy, for the service's share of the fresh path.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Catalog/CatalogBuilder.h"
#include "Platform/Catalog/ContentCatalog.h"
#include "Platform/Catalog/TextAsset.h"
#include "Platform/Prefs/MemoryPreferenceStore.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Platform/Scene/Engine.h"
#include "Platform/Web/Web.h"
#include "Support/TempDir.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Pool/ObjectPoolMgr.h"
#include "Tavorine/Services/Assets/AddressAssetService.h"

namespace {

constexpr int kObjects = 10000;

// Root plus 19 nodes: four branches of four leaves, three loose children.
std::string Template20(bool pooled) {
  std::string branches;
  for (int b = 0; b < 4; ++b) {
    std::string leaves;
    for (int l = 0; l < 4; ++l) leaves += std::string(l ? "," : "") + R"({"name": "leaf", "position": [1, 0, 0]})";
    branches += std::string(b ? "," : "") + R"({"name": "branch", "children": [)" + leaves + "]}";
  }
  branches += R"(,{"name": "a"},{"name": "b"},{"name": "c"})";
  const std::string comps = pooled ? R"({"type": "Tavorine.ObjectPoolItem"})" : "";
  return R"({"format": 1, "root": {"name": "Unit", "components": [)" + comps + R"(], "children": [)" + branches +
         "]}}";
}

class World {
 public:
  World() {
    plat::Console::SetEcho(false);
    plat::PlayerLoop::Reset();
    plat::MainThread::Bind();
    plat::AppSettings s;
    s.contentPath = (tmp_ / "content").string();
    s.persistentDataPath = (tmp_ / "data").string();
    plat::Application::Configure(s);
    plat::PlayerPrefs::SetStore(std::make_shared<plat::MemoryPreferenceStore>());
    const auto dir = tmp_ / "content" / plat::ContentCatalog::kSubFolder;
    testsupport::WriteFile(dir / "Unit.template.json", Template20(false));
    testsupport::WriteFile(dir / "PooledUnit.template.json", Template20(true));
    testsupport::WriteFile(dir / "cfg/a.txt", "a");
    testsupport::WriteFile(dir / plat::ContentCatalog::kCatalogFile, plat::WriteCatalog(plat::BuildCatalog(dir)));
    svc = std::make_shared<Tavorine::AddressAssetService>();
    Tavorine::CoreUtils::assetService(svc);
    svc->Init();
    Until([&] { return svc->Initialized(); });
  }
  ~World() {
    Tavorine::ObjectPoolMgr::GetInstance().ClearAllPool();
    Tavorine::CoreUtils::ClearCore();
    svc.reset();
    plat::PlayerLoop::Reset();
    plat::ContentCatalog::Reset();
    plat::Web::Shutdown();
    plat::PlayerPrefs::SetStore(nullptr);
    plat::Application::Reset();
  }
  void Frame() {
    plat::PlayerLoop::Step(0);
    if (svc->Initialized()) svc->Update();
  }
  template <class F>
  void Until(F done) {
    while (!done()) {
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  // Instantiates kObjects of `key` and runs frames until every one has arrived.
  void MakeAll(const char* key, std::vector<plat::GameObject*>& out) {
    out.clear();
    for (int i = 0; i < kObjects; ++i) svc->Instantiate(key, [&out](plat::GameObject* g) { out.push_back(g); });
    while (out.size() < std::size_t(kObjects)) Frame();
  }

  std::shared_ptr<Tavorine::AddressAssetService> svc;

 private:
  testsupport::TempDir tmp_;
};

void Rate(benchmark::State& state, int perIteration) {
  state.counters["objects_per_s"] =
      benchmark::Counter(double(state.iterations()) * perIteration, benchmark::Counter::kIsRate);
}

void InstantiateFresh(benchmark::State& state) {
  World w;
  std::vector<plat::GameObject*> objs;
  objs.reserve(kObjects);
  w.MakeAll("Unit", objs);  // the template is loaded and stays loaded
  for (auto _ : state) {
    state.PauseTiming();
    for (auto* g : objs) plat::DestroyImmediate(g);
    w.Frame();
    state.ResumeTiming();
    w.MakeAll("Unit", objs);
  }
  Rate(state, kObjects);
}
BENCHMARK(InstantiateFresh)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: the bare engine copy of the loaded template, no service.
void CopyOnly(benchmark::State& state) {
  World w;
  std::shared_ptr<Tavorine::IAsset> h;
  w.svc->LoadAssetAsync<plat::GameObject>("Unit", [&](const std::shared_ptr<Tavorine::IAsset>& a) { h = a; });
  w.Until([&] { return h != nullptr; });
  const plat::GameObject& tpl = *h->asset<plat::GameObject>();
  std::vector<plat::GameObject*> objs;
  objs.reserve(kObjects);
  for (auto _ : state) {
    state.PauseTiming();
    for (auto* g : objs) plat::DestroyImmediate(g);
    objs.clear();
    w.Frame();
    state.ResumeTiming();
    for (int i = 0; i < kObjects; ++i) objs.push_back(plat::Instantiate(tpl));
  }
  Rate(state, kObjects);
}
BENCHMARK(CopyOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void InstantiateFromPool(benchmark::State& state) {
  World w;
  std::vector<plat::GameObject*> objs;
  objs.reserve(kObjects);
  w.MakeAll("PooledUnit", objs);
  for (auto _ : state) {
    state.PauseTiming();
    for (auto* g : objs) w.svc->Destroy(g);  // parked
    state.ResumeTiming();
    w.MakeAll("PooledUnit", objs);  // every one from the pool, inside the call
  }
  Rate(state, kObjects);
}
BENCHMARK(InstantiateFromPool)->Unit(benchmark::kMillisecond)->UseRealTime();

void DespawnToPool(benchmark::State& state) {
  World w;
  std::vector<plat::GameObject*> objs;
  objs.reserve(kObjects);
  w.MakeAll("PooledUnit", objs);
  for (auto _ : state) {
    for (auto* g : objs) w.svc->Destroy(g);
    state.PauseTiming();
    w.MakeAll("PooledUnit", objs);
    state.ResumeTiming();
  }
  Rate(state, kObjects);
}
BENCHMARK(DespawnToPool)->Unit(benchmark::kMillisecond)->UseRealTime();

void PerHandle(benchmark::State& state) {
  state.counters["ns_per_handle"] = benchmark::Counter(double(state.iterations()) * kObjects,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every owner alive: each handle is checked twice and kept, pass after pass.
void UnloadPassKeep(benchmark::State& state) {
  World w;
  std::vector<plat::GameObject*> owners;
  for (int i = 0; i < kObjects; ++i) {
    owners.push_back(plat::GameObject::Create("owner"));
    w.svc->LoadAssetAsync<plat::TextAsset>("cfg/a", nullptr, owners.back());
  }
  plat::PlayerLoop::Step(31.0f);
  for (auto _ : state) w.svc->UnloadUnusedAssets();
  if (w.svc->Assets().size() != std::size_t(kObjects)) state.SkipWithError("handles were dropped");
  PerHandle(state);
}
BENCHMARK(UnloadPassKeep)->Unit(benchmark::kMicrosecond);

// Every owner gone: each handle is released and dropped in the one pass.
void UnloadPassRelease(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kObjects; ++i) w.svc->LoadAssetAsync<plat::TextAsset>("cfg/a", nullptr, nullptr);
    plat::PlayerLoop::Step(31.0f);
    state.ResumeTiming();
    w.svc->UnloadUnusedAssets();
  }
  if (!w.svc->Assets().empty()) state.SkipWithError("handles were kept");
  PerHandle(state);
}
BENCHMARK(UnloadPassRelease)->Unit(benchmark::kMicrosecond);

}  // namespace
