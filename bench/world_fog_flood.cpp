// links: client_world
// The fog's flood fill (the connection map from one open tile, fog around the region marked as
// its border) on a 1,000 x 1,000 grid with 38 % fog, against a bare flood fill written here over
// a plain byte grid doing the same marking, in one run (bench/PairRatio.h). The counters give
// the tiles each marked, so the two (and scipy, below) can be checked against each other.
//
// bench/world_fog_flood.py runs this and times scipy's ndimage.label on the same grid (the grid
// comes from the same hash in both), checks the region sizes agree and prints the ratios:
//   /usr/bin/python3 bench/world_fog_flood.py build/release/bench/bench_world_fog_flood
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Client/World/Fog/WarFogMgr.h"
#include "PairRatio.h"
#include "Platform/Base/Console.h"

namespace {

constexpr int kSide = 1000;
constexpr std::uint64_t kSeed = 0x5eed;

// Whether tile `id` is fogged: a splitmix64 hash below 38 % (bench/world_fog_flood.py has the same).
bool FoggedAt(std::uint64_t id) {
  std::uint64_t z = id * 0x9E3779B97F4A7C15ull + kSeed;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return z % 1000 < 380;
}

// The first open tile from the centre on, in tile-id order.
int StartId() {
  int id = kSide / 2 + kSide / 2 * kSide;
  while (FoggedAt(std::uint64_t(id))) ++id;
  return id;
}

// The same fill over one byte per tile: 1 open, marks 1 for the region and 2 for its border.
struct BareFill {
  std::vector<std::uint8_t> open;
  std::vector<std::int16_t> mark;
  std::vector<int> stack;
  void Run(int start) {
    std::fill(mark.begin(), mark.end(), 0);
    stack.push_back(start);
    while (!stack.empty()) {
      const int id = stack.back();
      stack.pop_back();
      if (mark[id]) continue;
      if (!open[id]) {
        mark[id] = 2;
        continue;
      }
      mark[id] = 1;
      const int x = id % kSide, y = id / kSide;
      if (x > 0 && !mark[id - 1]) stack.push_back(id - 1);
      if (x + 1 < kSide && !mark[id + 1]) stack.push_back(id + 1);
      if (y > 0 && !mark[id - kSide]) stack.push_back(id - kSide);
      if (y + 1 < kSide && !mark[id + kSide]) stack.push_back(id + kSide);
    }
  }
};

void Count(const std::vector<std::int16_t>& m, benchmark::State& state, const char* prefix) {
  double open = 0, border = 0;
  for (auto v : m) open += v == 1, border += v == 2;
  state.counters[std::string(prefix) + "_open"] = open;
  state.counters[std::string(prefix) + "_border"] = border;
}

void FogFloodFill(benchmark::State& state) {
  plat::Console::SetEcho(false);
  using Fog = Client::WarFogMgr;
  Fog::Reset();
  auto bits = std::make_shared<Fog::Bytes>((kSide * kSide + 7) / 8, 0);
  BareFill bare;
  bare.open.resize(std::size_t(kSide) * kSide);
  bare.mark.resize(bare.open.size());
  for (int id = 0; id < kSide * kSide; ++id)
    if (!FoggedAt(std::uint64_t(id))) (*bits)[std::size_t(id / 8)] |= std::uint8_t(1 << (id % 8)), bare.open[std::size_t(id)] = 1;
  Fog::InitFogSystem(kSide, bits, nullptr);
  const int start = StartId(), sx = start % kSide, sy = start / kSide;
  benchpair::Run(
      state, [&] { Fog::BuildConnections(sx, sy, true); }, [&] { bare.Run(start); }, 15, 1e6);
  Count(Fog::connectionData, state, "fog");
  Count(bare.mark, state, "bare");
  state.counters["start"] = start;
  Fog::Reset();
}
BENCHMARK(FogFloodFill)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
