// links: client_world tav_alloc_counter
// The overlap culling pass of one map object over 5,000 icons, against a brute-force pairwise
// pass and a uniform-grid pass written here over the same footprints (plain arrays, no scene
// objects). All three keep the same icons (checked). The pairs run through the shared alternating
// pair runner, with allocations per pass (which must be 0); then the single cases.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Client/World/GridCollide.h"
#include "Client/World/RotateSquar.h"
#include "Platform/Base/Console.h"
#include "Platform/Math/Random.h"
#include "Platform/Scene/Engine.h"
#include "Support/AllocationCounter.h"
#include "bench/PairRatio.h"

namespace {

constexpr int kIcons = 5000;
constexpr float kArea = 400.0f;  // icons of size 1 to 2 over 400 x 400 ground units

struct Icon {
  plat::Vector2 pos, size;
  int priority;
};

std::vector<Icon> MakeIcons() {
  std::vector<Icon> out;
  unsigned s = 12345;
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.0f;
  };
  for (int i = 0; i < kIcons; ++i)
    out.push_back({{(next() - 0.5f) * kArea, (next() - 0.5f) * kArea}, {1 + next(), 1 + next()}, static_cast<int>(next() * 200)});
  std::stable_sort(out.begin(), out.end(), [](const Icon& a, const Icon& b) { return a.priority > b.priority; });
  return out;
}

struct Scene {
  std::vector<Icon> icons = MakeIcons();
  Client::GridCollideMgr* mgr = nullptr;
  std::vector<Client::GridCollideItem*> items;

  Scene() {
    plat::Console::SetEcho(false);
    plat::PlayerLoop::Reset();
    plat::GameObject* object = plat::GameObject::Create("Castle");
    mgr = object->AddComponent<Client::GridCollideMgr>();
    mgr->m_always_show_priority = 0;  // no footprint test: the overlap pass is what is compared
    for (const Icon& ic : icons) {
      plat::GameObject* go = plat::GameObject::Create("icon", &object->transform());
      go->transform().SetLocalPosition({ic.pos.x, 0, ic.pos.y});
      auto* item = go->AddComponent<Client::GridCollideItem>();
      item->size = ic.size;
      item->m_priority = ic.priority;
      mgr->Add(item);
      items.push_back(item);
    }
    plat::Console::SetEcho(true);
  }
  ~Scene() { plat::PlayerLoop::Reset(); }
  // A forced pass at a shrinking scale (from 2 to 1), so that every item is re-tested each time.
  int Project() {
    mgr->m_lastScale = 2.0f;
    mgr->SetScale(1.0f, true);
    int shown = 0;
    for (auto* i : items) shown += i->m_is_active;
    return shown;
  }
};

// The same greedy rule as the pass: in priority order, an icon stays when it overlaps no icon
// kept before it.
struct Bare {
  std::vector<Client::RotateSquar> rects;
  std::vector<int> kept;
  explicit Bare(const std::vector<Icon>& icons) {
    for (const Icon& ic : icons) rects.emplace_back(ic.pos, ic.size);
    kept.reserve(rects.size());
  }
  int Pairwise() {
    kept.clear();
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
      bool ok = true;
      for (int k : kept)
        if (rects[static_cast<std::size_t>(k)].Overlaps(rects[static_cast<std::size_t>(i)])) {
          ok = false;
          break;
        }
      if (ok) kept.push_back(i);
    }
    return static_cast<int>(kept.size());
  }
};

// Kept icons bucketed by the cell of their centre in the turned (local) space; a cell is wider
// than any footprint, so only the 3 x 3 cells around can hold an overlapping one.
struct Grid {
  std::vector<Client::RotateSquar> rects;
  std::vector<plat::Vector2> centres;
  float cell = 4.0f;
  int n = 0;
  std::vector<int> head, next;
  int kept = 0;
  explicit Grid(const std::vector<Icon>& icons) {
    for (const Icon& ic : icons) {
      rects.emplace_back(ic.pos, ic.size);
      const float c = Client::RotateSquar::kTurn;
      centres.push_back({c * ic.pos.x + c * ic.pos.y, c * ic.pos.y - c * ic.pos.x});
    }
    n = static_cast<int>(std::ceil(kArea * 1.5f / cell)) + 2;
    head.assign(static_cast<std::size_t>(n * n), -1);
    next.assign(rects.size(), -1);
  }
  int CellOf(float v) const { return std::clamp(static_cast<int>((v + kArea * 0.75f) / cell) + 1, 1, n - 2); }
  int Pass() {
    std::fill(head.begin(), head.end(), -1);
    kept = 0;
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
      const int cx = CellOf(centres[static_cast<std::size_t>(i)].x), cy = CellOf(centres[static_cast<std::size_t>(i)].y);
      bool ok = true;
      for (int y = cy - 1; y <= cy + 1 && ok; ++y)
        for (int x = cx - 1; x <= cx + 1 && ok; ++x)
          for (int k = head[static_cast<std::size_t>(y * n + x)]; k >= 0; k = next[static_cast<std::size_t>(k)])
            if (rects[static_cast<std::size_t>(k)].Overlaps(rects[static_cast<std::size_t>(i)])) {
              ok = false;
              break;
            }
      if (!ok) continue;
      const std::size_t c = static_cast<std::size_t>(cy * n + cx);
      next[static_cast<std::size_t>(i)] = head[c];
      head[c] = i;
      ++kept;
    }
    return kept;
  }
};

// The culling pass against a baseline, both keeping the same icons, through the shared
// alternating pair runner.
template <class Base>
void PassAgainst(benchmark::State& state, Base& base) {
  Scene s;
  if (s.Project() != base()) {
    state.SkipWithError("the pass and the baseline keep different icons");
    return;
  }
  benchpair::Run(state, [&] { benchmark::DoNotOptimize(s.Project()); }, [&] { benchmark::DoNotOptimize(base()); }, 9);
  testsupport::StartCountingAllocations();
  for (int i = 0; i < 3; ++i) s.Project();
  state.counters["allocs/pass"] = double(testsupport::StopCountingAllocations()) / 3.0;
  state.counters["icons"] = kIcons;
}

void PassAgainstPairwise(benchmark::State& state) {
  Bare bare(MakeIcons());
  auto base = [&] { return bare.Pairwise(); };
  PassAgainst(state, base);
}
BENCHMARK(PassAgainstPairwise)->Iterations(1);

void PassAgainstGrid(benchmark::State& state) {
  Grid grid(MakeIcons());
  auto base = [&] { return grid.Pass(); };
  PassAgainst(state, base);
}
BENCHMARK(PassAgainstGrid)->Iterations(1);

void CullingPass(benchmark::State& state) {
  Scene s;
  for (auto _ : state) benchmark::DoNotOptimize(s.Project());
}
BENCHMARK(CullingPass)->Unit(benchmark::kMillisecond);

void BrutePairwise(benchmark::State& state) {
  Bare b(MakeIcons());
  for (auto _ : state) benchmark::DoNotOptimize(b.Pairwise());
}
BENCHMARK(BrutePairwise)->Unit(benchmark::kMillisecond);

void UniformGrid(benchmark::State& state) {
  Grid g(MakeIcons());
  for (auto _ : state) benchmark::DoNotOptimize(g.Pass());
}
BENCHMARK(UniformGrid)->Unit(benchmark::kMillisecond);

}  // namespace
