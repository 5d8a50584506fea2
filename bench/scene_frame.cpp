// links: plat_scene
// Frame dispatch: one player-loop step over N components that each have a per-frame callback.
// The "per_component" counter is the time per component per frame.
#include <benchmark/benchmark.h>

#include "Platform/Base/Console.h"
#include "Platform/Scene/Engine.h"

namespace {

struct Ticker : plat::Behaviour {
  int ticks = 0;
  void Update() override { ++ticks; }
};

// Components without per-frame callbacks must cost nothing per frame.
struct Idle : plat::Behaviour {};

void FrameDispatch(benchmark::State& state) {
  plat::Console::SetEcho(false);
  plat::PlayerLoop::Reset();
  const int n = static_cast<int>(state.range(0));
  const int perObject = 10;
  for (int i = 0; i < n / perObject; ++i) {
    plat::GameObject* g = plat::GameObject::Create("g");
    for (int k = 0; k < perObject; ++k) g->AddComponent<Ticker>();
    g->AddComponent<Idle>();
  }
  plat::PlayerLoop::Step(0.016f);  // Start, joins
  for (auto _ : state) plat::PlayerLoop::Step(0.016f);
  state.counters["per_component"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  plat::PlayerLoop::Reset();
}
BENCHMARK(FrameDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
