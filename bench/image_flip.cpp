// links: client_images
// ImageUtil.Flip of a 4096 x 4096 RGBA texture against a bare baseline that makes a buffer of the
// same size and copies the rows in reverse order. Both run in the same process, alternating after
// a warm-up; the medians of 9 rounds give the ratios, for the top-to-bottom mirror (rows) and the
// left-to-right mirror (pixels within rows).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "Client/Toolkit/Images/ImageUtil.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void FlipAgainstRowCopy(benchmark::State& state) {
  constexpr int kSide = 4096, kRounds = 9;
  auto tex = std::make_shared<Client::Texture>(kSide, kSide);
  auto px = tex->pixels();
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
  const auto type = static_cast<Client::ImageUtil::FlipType>(state.range(0));
  std::size_t sink = 0;
  auto project = [&] {
    auto out = Client::ImageUtil::Flip(tex, type);
    sink += out->pixels()[12345];
  };
  auto bare = [&] {
    const std::size_t row = kSide * 4;
    std::vector<std::uint8_t> out(px.size());
    for (int y = 0; y < kSide; ++y) std::memcpy(out.data() + y * row, px.data() + (kSide - 1 - y) * row, row);
    sink += out[12345];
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
      a.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      b.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const double ma = Median(a), mb = Median(b);
    state.counters["flip_ms"] = ma;
    state.counters["rowcopy_ms"] = mb;
    state.counters["ratio"] = ma / mb;
  }
  benchmark::DoNotOptimize(sink);
}
// 1: LeftRightFlip (rows reversed); 0: UpDownFlip (pixels mirrored within rows).
BENCHMARK(FlipAgainstRowCopy)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
