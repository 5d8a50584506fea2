// links: client_easing
// One easing evaluation through GetEaseProgress (enumeration to curve, then the curve) against
// the bare QuadEaseInOut formula written inline, over the same 4,096 times (one operation is one
// pass over them), through the shared alternating pair runner.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/PairRatio.h"

#include "Client/Toolkit/Easing/EasingManager.h"

namespace {

float Bare(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t + b;
  return -c / 2 * ((t - 1) * (t - 3) - 1) + b;
}

void EaseProgressAgainstBareFormula(benchmark::State& state) {
  constexpr int kN = 4096;
  std::vector<float> times(kN);
  for (int i = 0; i < kN; ++i) times[i] = 2.0f * static_cast<float>(i) / kN;
  // The curve is picked at run time, as a caller holding an enumeration value does.
  volatile int pick = static_cast<int>(Client::EasingEquation::QuadEaseInOut);
  const auto e = static_cast<Client::EasingEquation>(pick);
  float sink = 0;
  benchpair::Run(
      state, [&] { for (float t : times) sink += Client::EasingManager::GetEaseProgress(e, t, 1.0f, 3.0f, 2.0f); },
      [&] { for (float t : times) sink += Bare(t, 1.0f, 3.0f, 2.0f); });
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(EaseProgressAgainstBareFormula)->Iterations(1);

}  // namespace
