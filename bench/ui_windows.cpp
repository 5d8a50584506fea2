// links: tav_ui tav_assets tav_pool tav_testsupport
// Opening and closing a window whose template has 50 nodes, through the window manager and the
// asset module (the template stays loaded after the first opening), against a bare copy and
// destroy of the same loaded template. Both run in the same process, alternating in rounds of
// 200 cycles after a warm-up; the medians of 15 rounds give the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Catalog/CatalogBuilder.h"
#include "Platform/Catalog/ContentCatalog.h"
#include "Platform/Prefs/MemoryPreferenceStore.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Platform/Scene/Engine.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/Web/Web.h"
#include "Support/TempDir.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Plugin/Plugin.h"
#include "Tavorine/Core/Plugin/PluginManager.h"
#include "Tavorine/Services/Assets/AddressAssetService.h"
#include "Tavorine/Services/UI/GameView.h"
#include "Tavorine/Services/UI/UIManager.h"
#include "Tavorine/Services/UI/ViewBinder.h"
#include "bench/PairRatio.h"

namespace {

// Root plus 49 nodes: seven panels of six children each, and a close button.
std::string Template50() {
  std::string panels;
  for (int p = 0; p < 7; ++p) {
    std::string items;
    for (int i = 0; i < 6; ++i) items += std::string(i ? "," : "") + R"({"name": "item"})";
    panels += std::string(p ? "," : "") + R"({"name": "panel", "children": [)" + items + "]}";
  }
  return R"({"format": 1, "root": {"name": "Window", "children": [)" + panels + R"(,{"name": "btn_close"}]}})";
}

class BenchView : public Tavorine::GameView, public std::enable_shared_from_this<BenchView> {
  PLAT_TYPE(BenchView, Tavorine::GameView, "UIBench.BenchView")

 public:
  void LoadUI(Tavorine::Action done) override { Tavorine::ViewBinder::Create("Window", shared_from_this(), done); }
};

class World {
 public:
  World() {
    plat::Console::SetEcho(false);
    plat::Console::SetFilter(plat::LogType::Error);
    plat::PlayerLoop::Reset();
    plat::MainThread::Bind();
    plat::AppSettings s;
    s.contentPath = (tmp_ / "content").string();
    s.persistentDataPath = (tmp_ / "data").string();
    plat::Application::Configure(s);
    plat::PlayerPrefs::SetStore(std::make_shared<plat::MemoryPreferenceStore>());
    const auto dir = tmp_ / "content" / plat::ContentCatalog::kSubFolder;
    testsupport::WriteFile(dir / "Window.template.json", Template50());
    testsupport::WriteFile(dir / plat::ContentCatalog::kCatalogFile, plat::WriteCatalog(plat::BuildCatalog(dir)));
    plat::GameObject::Create("EventSystem")->AddComponent<plat::EventSystem>();
    assets = std::make_shared<Tavorine::AddressAssetService>();
    ui = std::make_shared<Tavorine::UIManager>();
    auto pm = Tavorine::PluginManager::Instance();
    plugin = std::make_shared<Tavorine::Plugin>("UIBench");
    pm->Registered(plugin);
    plugin->AddModule<Tavorine::IAssetService>(assets);
    plugin->AddModule<Tavorine::IUIManager>(ui);
    pm->BeforeInit();
    pm->Init();
    Until([&] { return assets->Initialized(); });
    auto vi = std::make_shared<Tavorine::UIViewInfo>(Tavorine::UIViewType::Window, Tavorine::UILayer::WindowLayer,
                                                     Tavorine::UIAddMode::Stack, Tavorine::UICloseMode::PopWin);
    info = Tavorine::UIInfo::Make("Window", &BenchView::StaticType(), vi, Tavorine::EnumMaskStatus::kOnlyShow);
  }
  ~World() {
    if (auto m = Tavorine::PluginManager::Current()) m->Shut();
    Tavorine::CoreUtils::ClearCore();
    ui.reset();
    assets.reset();
    plat::PlayerLoop::Reset();
    plat::ContentCatalog::Reset();
    plat::Web::Shutdown();
    plat::PlayerPrefs::SetStore(nullptr);
    plat::Application::Reset();
  }
  void Frame() {
    plat::PlayerLoop::Step(0);
    if (auto pm = Tavorine::PluginManager::Current()) pm->Update();
  }
  template <class F>
  void Until(F done) {
    while (!done()) {
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  // One opening (until shown) and a forced close.
  void Cycle() {
    bool shown = false;
    ui->ShowUI(info, [&shown] { shown = true; }, {});
    while (!shown) Frame();
    ui->CloseUI(info, true, true, false);
  }

  std::shared_ptr<Tavorine::AddressAssetService> assets;
  std::shared_ptr<Tavorine::UIManager> ui;
  std::shared_ptr<Tavorine::Plugin> plugin;
  std::shared_ptr<Tavorine::UIInfo> info;

 private:
  testsupport::TempDir tmp_;
};

void OpenCloseAgainstBareCopy(benchmark::State& state) {
  constexpr int kCycles = 200, kRounds = 15;
  World w;
  w.Cycle();  // the first opening loads the template
  std::shared_ptr<Tavorine::IAsset> h;
  w.assets->LoadAssetAsync<plat::GameObject>("Window", [&](const std::shared_ptr<Tavorine::IAsset>& a) { h = a; });
  w.Until([&] { return h != nullptr; });
  const plat::GameObject& tpl = *h->asset<plat::GameObject>();
  auto project = [&] {
    for (int i = 0; i < kCycles; ++i) w.Cycle();
  };
  auto bare = [&] {
    for (int i = 0; i < kCycles; ++i) plat::DestroyImmediate(plat::Instantiate(tpl));
    w.Frame();  // the destroyed copies' memory goes at a frame's end, as the project path's does
  };
  benchpair::Run(state, project, bare, kRounds);
}
BENCHMARK(OpenCloseAgainstBareCopy)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
