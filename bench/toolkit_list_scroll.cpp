// links: tk_lists
// Scrolling a list of 100,000 records of mixed sizes (20 to 179 units, 4 apart) in a 1,280-unit
// view with a 100-unit cache margin: 5-unit steps and fling-size jumps (a view and a half to
// eight views, both ways). Per scroll event: the list's own move (placing the container,
// finding the window, recycling and showing objects) against a binary search over the sorted
// start positions of the same records for the same window, the lower bound of the work, on the
// same sequence of positions through the shared alternating pair runner (one operation is one
// scroll event). Also: records recycled per event.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Client/Toolkit/Lists/ListView.h"
#include "bench/PairRatio.h"
#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/ScrollRect.h"

namespace {

using Tavorine::ListView;
constexpr int kRecords = 100000;
constexpr float kView = 1280, kCache = 100, kSpacing = 4;

float SizeOf(int i) { return float(20 + (i * 37) % 160); }

struct World {
  World() {
    plat::Console::SetEcho(false);
    plat::Console::SetFilter(plat::LogType::Error);
    plat::AppSettings s;
    s.screenWidth = 720;
    s.screenHeight = 1280;
    plat::Application::Configure(s);
    plat::PlayerLoop::Reset();
    plat::GameObject* canvas = plat::GameObject::Create("Canvas");
    canvas->AddComponent<plat::Canvas>();
    plat::GameObject* view = plat::GameObject::CreateWith<plat::RectTransform>("View", &canvas->transform());
    static_cast<plat::RectTransform&>(view->transform()).sizeDelta = {720, kView};
    view->AddComponent<plat::ScrollRect>();
    plat::GameObject* c = plat::GameObject::CreateWith<plat::RectTransform>("Content", &view->transform());
    list = view->AddComponent<ListView>();
    list->listContainer = plat::MakeWeak(static_cast<plat::RectTransform*>(&c->transform()));
    list->cacheSize = kCache;
    list->spacing = kSpacing;
    list->autoPlaySound = false;
    plat::GameObject* row = plat::GameObject::CreateWith<plat::RectTransform>("Row", &canvas->transform());
    row->SetActive(false);
    auto funcs = std::make_shared<ListView::FuncTab>();
    funcs->GetItemSize = [](ListView::Item i) { return SizeOf(i->index); };
    funcs->ItemEnter = [](ListView::Item) {};
    list->ItemPrefabDataList = {"Row"};
    list->SetInitData({{"Row", plat::MakeWeak(row)}}, funcs);
    list->FillContent(kRecords);
    for (const auto& it : list->itemList) starts.push_back(-it->startPos);
  }
  ~World() {
    plat::PlayerLoop::Reset();
    plat::Application::Reset();
  }
  ListView* list = nullptr;
  std::vector<float> starts;  // distances from the content's start, ascending
};

// Container positions: 5-unit steps, or jumps of 1.5 to 8 views, kept inside the content.
std::vector<float> Positions(bool fling, float total) {
  std::vector<float> out;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> jump(1.5f * kView, 8 * kView);
  float p = total / 2;
  int dir = 1;
  for (int i = 0; i < 4000; ++i) {
    p += fling ? dir * jump(rng) : dir * 5.0f;
    if (p < 0 || p > total - kView) {
      dir = -dir;
      p = std::clamp(p, 0.0f, total - kView);
    }
    out.push_back(p);
  }
  return out;
}

void Scroll(benchmark::State& state, bool fling) {
  World w;
  const std::vector<float> pos = Positions(fling, w.list->totalSize);
  std::size_t sink = 0, at = 0, atBare = 0, events = 0;
  const std::uint64_t before = w.list->recycledCount();
  auto project = [&] {
    w.list->MovePanelToPos(pos[at]);
    at = at + 1 == pos.size() ? 0 : at + 1;
    ++events;
  };
  auto bare = [&] {
    const float p = pos[atBare];
    atBare = atBare + 1 == pos.size() ? 0 : atBare + 1;
    const float lo = p - kCache, hi = p + kView + kCache;
    // The first record ending at or after the window's start, and the first starting past its end.
    auto a = std::lower_bound(w.starts.begin(), w.starts.end(), lo) - w.starts.begin();
    while (a > 0 && w.starts[std::size_t(a) - 1] + SizeOf(int(a) - 1) >= lo) --a;
    auto b = std::upper_bound(w.starts.begin(), w.starts.end(), hi) - w.starts.begin();
    sink += std::size_t(b - a);
  };
  benchpair::Run(state, project, bare);
  state.counters["recycled_per_event"] = double(w.list->recycledCount() - before) / double(events);
  benchmark::DoNotOptimize(sink);
}

void StepsOf5(benchmark::State& s) { Scroll(s, false); }
void FlingJumps(benchmark::State& s) { Scroll(s, true); }
BENCHMARK(StepsOf5)->Iterations(1);
BENCHMARK(FlingJumps)->Iterations(1);

}  // namespace
