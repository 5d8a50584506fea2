// links: client_easing
// One easing evaluation through GetEaseProgress (enumeration to curve, then the curve) against
// the bare QuadEaseInOut formula written inline, over the same 4,096 times. Both run in the same
// process, alternating in rounds after a warm-up; the medians of 15 rounds give the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "Client/Toolkit/Easing/EasingManager.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

float Bare(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t + b;
  return -c / 2 * ((t - 1) * (t - 3) - 1) + b;
}

void EaseProgressAgainstBareFormula(benchmark::State& state) {
  constexpr int kN = 4096, kPasses = 200, kRounds = 15;
  std::vector<float> times(kN);
  for (int i = 0; i < kN; ++i) times[i] = 2.0f * static_cast<float>(i) / kN;
  // The curve is picked at run time, as a caller holding an enumeration value does.
  volatile int pick = static_cast<int>(Client::EasingEquation::QuadEaseInOut);
  const auto e = static_cast<Client::EasingEquation>(pick);
  float sink = 0;
  auto project = [&] {
    for (int p = 0; p < kPasses; ++p)
      for (float t : times) sink += Client::EasingManager::GetEaseProgress(e, t, 1.0f, 3.0f, 2.0f);
  };
  auto bare = [&] {
    for (int p = 0; p < kPasses; ++p)
      for (float t : times) sink += Bare(t, 1.0f, 3.0f, 2.0f);
  };
  project();
  bare();
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    std::vector<double> a, b;
    for (int r = 0; r < kRounds; ++r) {
      auto t0 = Clock::now();
      project();
      auto t1 = Clock::now();
      bare();
      auto t2 = Clock::now();
      a.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / (kN * kPasses));
      b.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / (kN * kPasses));
    }
    const double ma = Median(a), mb = Median(b);
    state.counters["ease_ns"] = ma;
    state.counters["bare_ns"] = mb;
    state.counters["ratio"] = ma / mb;
  }
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(EaseProgressAgainstBareFormula)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
