// links: client_images
// ImageUtil.Flip of a 4096 x 4096 RGBA texture against a bare baseline that makes a buffer of the
// same size and copies the rows in reverse order, through the shared alternating pair runner: for
// the top-to-bottom mirror (rows) and the left-to-right mirror (pixels within rows).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Client/Toolkit/Images/ImageUtil.h"
#include "bench/PairRatio.h"

namespace {

void FlipAgainstRowCopy(benchmark::State& state) {
  constexpr int kSide = 4096;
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
  benchpair::Run(state, project, bare, 15);
  benchmark::DoNotOptimize(sink);
}
// 1: LeftRightFlip (rows reversed); 0: UpDownFlip (pixels mirrored within rows).
BENCHMARK(FlipAgainstRowCopy)->Arg(1)->Arg(0)->Iterations(1);

}  // namespace
