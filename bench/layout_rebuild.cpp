// links: client_masks plat_ui plat_app
// A layout rebuild of a right-aligned node row of 1,000 fixed-size children against a bare loop
// that writes the same positions into the same rectangles. Both run in the same process,
// alternating after a warm-up; the medians of 15 rounds give the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Client/Toolkit/Masks/NodeLayoutGroup.h"
#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/PlayerLoop.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"
#include "bench/PairRatio.h"

namespace {

void RebuildAgainstBareLoop(benchmark::State& state) {
  constexpr int kChildren = 1000, kReps = 20, kRounds = 15;
  plat::Console::SetEcho(false);
  plat::AppSettings s;
  s.screenWidth = 800;
  s.screenHeight = 600;
  plat::Application::Configure(s);
  plat::PlayerLoop::Reset();
  plat::GameObject* canvas = plat::GameObject::Create("Canvas");
  canvas->AddComponent<plat::Canvas>();
  plat::GameObject* row = plat::GameObject::CreateWith<plat::RectTransform>("Row", &canvas->transform());
  auto& rowRect = static_cast<plat::RectTransform&>(row->transform());
  rowRect.sizeDelta = {800, 40};
  auto* group = row->AddComponent<Client::NodeHorizontalLayoutGroup>();
  group->childAlignment = plat::TextAnchor::MiddleRight;
  group->childControlWidth = group->childControlHeight = false;
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  std::vector<plat::RectTransform*> kids;
  for (int i = 0; i < kChildren; ++i) {
    plat::GameObject* k = plat::GameObject::CreateWith<plat::RectTransform>("c", &row->transform());
    kids.push_back(&static_cast<plat::RectTransform&>(k->transform()));
    kids.back()->sizeDelta = {4, 4};
  }
  auto project = [&] {
    for (int r = 0; r < kReps; ++r) plat::LayoutRebuilder::ForceRebuildLayoutImmediate(rowRect);
  };
  auto bare = [&] {
    for (int r = 0; r < kReps; ++r) {
      float x = 800 - 4.0f * kChildren;
      for (int i = kChildren - 1; i >= 0; --i) {
        plat::RectTransform& c = *kids[static_cast<std::size_t>(i)];
        c.anchorMin = c.anchorMax = {0, 1};
        c.anchoredPosition = {x + 2, -20};
        x += 4;
      }
    }
  };
  benchpair::Run(state, project, bare, kRounds);
  benchmark::DoNotOptimize(kids.back()->anchoredPosition);
  plat::PlayerLoop::Reset();
  plat::Application::Reset();
}
BENCHMARK(RebuildAgainstBareLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
