// links: tav_core tav_alloc_counter
// One framework frame pass (the manager's Update, which stamps the wall clock, then LateUpdate)
// over 100 initialised modules in 10 plug-ins, against a bare loop of virtual calls over the
// same modules. ns/module is the number to compare; allocs/frame must stay 0.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Tavorine/Core/Plugin/Module.h"
#include "Tavorine/Core/Plugin/Plugin.h"
#include "Tavorine/Core/Plugin/PluginManager.h"
#include "Support/AllocationCounter.h"
#include "bench/PairRatio.h"

namespace {

constexpr int kPlugins = 10;
constexpr int kPerPlugin = 10;
constexpr int kModules = kPlugins * kPerPlugin;

class Counter : public Tavorine::Module {
 public:
  void Update() override { benchmark::DoNotOptimize(++ticks); }
  void LateUpdate() override { benchmark::DoNotOptimize(++ticks); }
  long ticks = 0;
};

std::shared_ptr<Tavorine::IPluginManager> Build(std::vector<std::shared_ptr<Counter>>* all = nullptr) {
  auto pm = Tavorine::PluginManager::Instance();
  for (int p = 0; p < kPlugins; ++p) {
    std::string name = "P";
    name += std::to_string(p);
    auto plugin = std::make_shared<Tavorine::Plugin>(name);
    pm->Registered(plugin);
    for (int m = 0; m < kPerPlugin; ++m) {
      auto c = std::make_shared<Counter>();
      std::string key = name;
      key += '.';
      key += std::to_string(m);
      plugin->AddModule(key, c);
      if (all) all->push_back(c);
    }
  }
  pm->BeforeInit();
  pm->Init();
  pm->AfterInit();
  return pm;
}

void FramePass(benchmark::State& state) {
  auto pm = Build();
  // The tests' allocation counter, open over the timed loop only.
  testsupport::StartCountingAllocations();
  for (auto _ : state) {
    pm->Update();
    pm->LateUpdate();
  }
  const long allocs = testsupport::StopCountingAllocations();
  state.counters["allocs/frame"] = benchmark::Counter(double(allocs) / double(state.iterations()));
  state.counters["ns/module"] = benchmark::Counter(double(state.iterations()) * kModules,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  pm->BeforeShut();
  pm->Shut();
}
BENCHMARK(FramePass);

// The same passes without the registry: a flat list of modules, no clock, no initialised test.
void BareVirtualLoop(benchmark::State& state) {
  std::vector<std::shared_ptr<Counter>> all;
  auto pm = Build(&all);
  std::vector<Tavorine::IModule*> flat;
  for (auto& c : all) flat.push_back(c.get());
  for (auto _ : state) {
    for (Tavorine::IModule* m : flat) m->Update();
    for (Tavorine::IModule* m : flat) m->LateUpdate();
  }
  state.counters["ns/module"] = benchmark::Counter(double(state.iterations()) * kModules,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  pm->Shut();
}
BENCHMARK(BareVirtualLoop);

// The pair in one run, alternating, with the ratio (per frame over the 100 modules).
void FramePair(benchmark::State& state) {
  std::vector<std::shared_ptr<Counter>> all;
  auto pm = Build(&all);
  std::vector<Tavorine::IModule*> flat;
  for (auto& c : all) flat.push_back(c.get());
  benchpair::Run(
      state,
      [&] {
        pm->Update();
        pm->LateUpdate();
      },
      [&] {
        for (Tavorine::IModule* m : flat) m->Update();
        for (Tavorine::IModule* m : flat) m->LateUpdate();
      });
  pm->BeforeShut();
  pm->Shut();
}
BENCHMARK(FramePair)->Iterations(1);


}  // namespace
