// links: client_world tav_mapdata_writer
// Reading the world map's data files: a 180 x 180-tile binary brief file and a 1,000-template
// binary tile data file, against a bare memcpy of the same bytes and a bare loop that only
// decodes the files' string length prefixes (and skips their bytes). Counters: medians per read,
// the ratio, and MB/s of each side.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Client/World/MapData.h"
#include "PairRatio.h"
#include "tools/mapdata/MapDataWriter.h"

namespace {

// Builds 32,400 tiles whose names and flags cycle with periods 37, 3 and 7, so the content is the
// same on every run. The strings stay far below 128 bytes, so a 7-bit length prefix for any of
// them fits in one byte.
std::string BriefFile() {
  std::vector<mapdata::BriefTile> tiles;
  for (int i = 0; i < 180 * 180; ++i)
    tiles.push_back({"tile_" + std::to_string(i % 37), float(i % 4) * 90.0f, true, i % 3 == 0, i % 7 == 0,
                     {std::to_string(300200 + i % 50)}});
  return mapdata::BriefBinary(tiles, 180);
}

std::string TileFile() {
  std::vector<mapdata::Template> temps;
  for (int t = 0; t < 1000; ++t) {
    mapdata::Template tp{"template_" + std::to_string(t)};
    for (int j = 0; j < 9; ++j) tp.planes.push_back({"Tile_ground_" + std::to_string(j)});
    // Adornments with a = 0, 4, 8 and so on are groves, the rest trees: 10 groves and 30 trees per
    // template. The first coordinate runs from 0 to 156 and the third from 180 down to 24.
    for (int a = 0; a < 40; ++a)
      tp.adornments.push_back({a % 4 ? "Tile_x_tree_" + std::to_string(a % 5) : "Grove_" + std::to_string(a % 3),
                               float(a * 4), 0, float(180 - a * 4), float(a * 9), 1, 1, 1, a % 2 == 0});
    temps.push_back(std::move(tp));
  }
  return mapdata::TileBinary(temps);
}

// The bare floor of a reader: every length prefix decoded, every string skipped, fixed fields
// stepped over, nothing kept.
struct VarintWalk {
  const std::string& f;
  std::size_t pos = 0;
  std::uint32_t Varint() {
    std::uint32_t v = 0;
    // Seven bits per byte, lowest group first, until a byte has its top bit clear; five bytes at
    // most. Bytes 0x96 0x01 give 0x16 | (1 << 7) = 150.
    for (int s = 0; s < 35; s += 7) {
      const auto b = static_cast<unsigned char>(f[pos++]);
      v |= std::uint32_t(b & 0x7F) << s;
      if (!(b & 0x80)) break;
    }
    return v;
  }
  std::int32_t Int() {
    std::int32_t v;
    // Copied rather than cast, since pos can fall on any alignment after a string.
    std::memcpy(&v, f.data() + pos, 4);
    pos += 4;
    return v;
  }
  // The right operand is evaluated first, so pos is already past the prefix when the length is
  // added.
  void Str() { pos += Varint(); }
};

// Expects a complete file, since pos is not checked against the size. The summed positions depend
// on every decoded length, which keeps the loop from being optimised away.
std::uint64_t WalkBrief(const std::string& f) {
  VarintWalk w{f};
  const std::int32_t n = w.Int();
  w.Int();
  std::uint64_t sum = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    w.Str();
    w.pos += 8;  // turn, three flags, name mode
    // The last of the eight bytes just passed decides how many name strings follow: one when it is
    // 1, otherwise four.
    const int names = f[w.pos - 1] == 1 ? 1 : 4;
    for (int k = 0; k < names; ++k) w.Str();
    sum += w.pos;
  }
  return sum;
}

std::uint64_t WalkTiles(const std::string& f) {
  VarintWalk w{f};
  const std::int32_t n = w.Int();
  std::uint64_t sum = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    w.Str();
    for (std::int32_t p = w.Int(); p > 0; --p) w.Str(), w.pos += 16;
    // 29 bytes match the seven numbers of 4 bytes and the one flag that TileFile gives each
    // adornment.
    for (std::int32_t a = w.Int(); a > 0; --a) w.Str(), w.pos += 29;
    sum += w.pos;
  }
  return sum;
}

// Call after benchpair::Run, because ours_ns and base_ns must already be set; a missing counter
// reads as 0 and the rate becomes infinite. 2 MB in 1,000,000 ns gives 2000 MB/s.
void Rates(benchmark::State& state, std::size_t bytes) {
  const double mb = double(bytes) / 1e6;
  state.counters["MB"] = mb;
  state.counters["ours_MBps"] = mb / (state.counters["ours_ns"] * 1e-9);
  state.counters["base_MBps"] = mb / (state.counters["base_ns"] * 1e-9);
}

void BM_BriefAgainstMemcpy(benchmark::State& state) {
  static const std::string f = BriefFile();
  std::string copy(f.size(), '\0');
  std::vector<Client::TileSimple> out;
  benchpair::Run(
      state, [&] { benchmark::DoNotOptimize(Client::ReadBriefBinary(f, {0, 0, 180, 180.0f}, out)); },
      [&] {
        std::memcpy(copy.data(), f.data(), f.size());
        // Makes the compiler treat the copied bytes as read, so the memcpy is not dropped.
        benchmark::ClobberMemory();
      },
      9, 2e7);
  Rates(state, f.size());
}

void BM_BriefAgainstVarintWalk(benchmark::State& state) {
  static const std::string f = BriefFile();
  std::vector<Client::TileSimple> out;
  benchpair::Run(
      state, [&] { benchmark::DoNotOptimize(Client::ReadBriefBinary(f, {0, 0, 180, 180.0f}, out)); },
      [&] { benchmark::DoNotOptimize(WalkBrief(f)); }, 9, 2e7);
  Rates(state, f.size());
}

void BM_TilesAgainstMemcpy(benchmark::State& state) {
  static const std::string f = TileFile();
  std::string copy(f.size(), '\0');
  std::vector<Client::TileTemplate> out;
  benchpair::Run(
      state, [&] { benchmark::DoNotOptimize(Client::ReadTileBinary(f, 0, 180.0f, 3, out)); },
      [&] {
        std::memcpy(copy.data(), f.data(), f.size());
        benchmark::ClobberMemory();
      },
      9, 2e7);
  Rates(state, f.size());
}

void BM_TilesAgainstVarintWalk(benchmark::State& state) {
  static const std::string f = TileFile();
  std::vector<Client::TileTemplate> out;
  benchpair::Run(
      state, [&] { benchmark::DoNotOptimize(Client::ReadTileBinary(f, 0, 180.0f, 3, out)); },
      [&] { benchmark::DoNotOptimize(WalkTiles(f)); }, 9, 2e7);
  Rates(state, f.size());
}

}  // namespace

BENCHMARK(BM_BriefAgainstMemcpy)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BriefAgainstVarintWalk)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TilesAgainstMemcpy)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TilesAgainstVarintWalk)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
