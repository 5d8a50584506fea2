#pragma once
// A packaged content folder with its catalog, the catalog asset module registered as the asset
// service, frames that drive it, and a record of console errors.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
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
#include "Platform/Templates/TemplateAssets.h"
#include "Platform/Web/Web.h"
#include "Support/TempDir.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Pool/ObjectPoolMgr.h"
#include "Tavorine/Services/Assets/AddressAssetService.h"

namespace assettest {

inline std::vector<std::string>& Events() {
  static std::vector<std::string> e;
  return e;
}

// Records its teardown and the pool messages of its object.
class Probe : public plat::Behaviour {
  PLAT_COMPONENT(Probe, plat::Behaviour, "Tests.Assets.Probe")

 public:
  Probe() = default;
  Probe(const Probe&) = default;
  void OnDestroy() override { Events().push_back(gameObject()->name() + ":OnDestroy"); }
  bool OnMessage(std::string_view m) override {
    Events().push_back(gameObject()->name() + ":" + std::string(m));
    return true;
  }
};

struct AssetTest : ::testing::Test {
  void SetUp() override {
    plat::Console::SetEcho(false);
    filter = plat::Console::Filter();
    plat::Console::SetFilter(plat::LogType::Log);
    hook = plat::Console::AddHook([this](std::string_view m, std::string_view, plat::LogType t) {
      if (t == plat::LogType::Error) errors.emplace_back(m);
      lines.emplace_back(m);
    });
    plat::PlayerLoop::Reset();
    plat::MainThread::Clear();
    plat::MainThread::Bind();
    Events().clear();
    plat::AppSettings s;
    s.contentPath = (tmp / "content").string();
    s.persistentDataPath = (tmp / "data").string();
    s.cachePath = (tmp / "cache").string();
    s.version = "1.2.3";
    plat::Application::Configure(s);
    prefs = std::make_shared<plat::MemoryPreferenceStore>();
    plat::PlayerPrefs::SetStore(prefs);
  }
  void TearDown() override {
    if (svc) svc->Shut();
    Tavorine::ObjectPoolMgr::GetInstance().ClearAllPool();
    Tavorine::CoreUtils::ClearCore();
    svc.reset();
    plat::PlayerLoop::Reset();
    plat::ContentCatalog::Reset();
    plat::ContentCatalog::SetExceptionHandler(plat::ContentCatalog::DefaultExceptionHandler);
    plat::Web::Shutdown();
    plat::MainThread::Clear();
    plat::PlayerPrefs::SetStore(nullptr);
    plat::Application::Reset();
    plat::Console::RemoveHook(hook);
    plat::Console::SetFilter(filter);
    plat::Console::SetEcho(true);
  }

  std::filesystem::path Packaged() const { return tmp / "content" / plat::ContentCatalog::kSubFolder; }

  // Content files by path under the catalog folder, then the catalog built from them.
  void Content(const std::map<std::string, std::string>& files) {
    for (const auto& [path, bytes] : files) testsupport::WriteFile(Packaged() / path, bytes);
    testsupport::WriteFile(Packaged() / plat::ContentCatalog::kCatalogFile,
                           plat::WriteCatalog(plat::BuildCatalog(Packaged())));
  }

  // The module registered as the asset service, set up (frames run until it is initialised).
  void Start() {
    svc = std::make_shared<Tavorine::AddressAssetService>();
    Tavorine::CoreUtils::assetService(svc);
    svc->Init();
    ASSERT_FALSE(svc->Initialized()) << "the catalog never completes inside the call";
    ASSERT_TRUE(WaitFor([&] { return svc->Initialized(); }));
  }

  // One frame: the player loop (main-thread completions included), then the module's pass.
  void Frame(float dt = 0.0f) {
    plat::PlayerLoop::Step(dt);
    if (svc && svc->Initialized()) svc->Update();
  }
  // Frames of no time until `done` holds (catalog reads run on a worker).
  bool WaitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frame();
    }
    return true;
  }
  bool Logged(const std::string& part) const {
    for (const auto& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }
  // Instantiates and waits for the instance.
  plat::GameObject* Make(const std::string& name) {
    plat::GameObject* got = nullptr;
    bool called = false;
    svc->Instantiate(name, [&](plat::GameObject* g) {
      got = g;
      called = true;
    });
    EXPECT_TRUE(WaitFor([&] { return called; })) << name;
    return got;
  }

  testsupport::TempDir tmp;
  std::shared_ptr<plat::MemoryPreferenceStore> prefs;
  std::shared_ptr<Tavorine::AddressAssetService> svc;
  std::vector<std::string> errors, lines;
  int hook = 0;
  plat::LogType filter = plat::LogType::Exception;
};

// Template documents.
inline std::string Tpl(const std::string& rootName, const std::string& components = "",
                       const std::string& children = "") {
  return R"({"format": 1, "root": {"name": ")" + rootName + R"(", "components": [)" + components +
         R"(], "children": [)" + children + "]}}";
}
inline const char* kProbe = R"({"type": "Tests.Assets.Probe"})";
inline const char* kPoolItem = R"({"type": "Tavorine.ObjectPoolItem"})";

}  // namespace assettest
