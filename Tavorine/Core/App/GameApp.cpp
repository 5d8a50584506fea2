#include "Tavorine/Core/App/GameApp.h"

#include <clocale>
#include <exception>
#include <filesystem>
#include <locale>

#include "Platform/App/Application.h"
#include "Platform/Base/ExceptionText.h"
#include "Platform/Runtime/ClassFactory.h"
#include "Platform/Scene/Time.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Text/InvariantNumbers.h"
#include "Tavorine/Core/Plugin/PluginConfig.h"
#include "Tavorine/Core/Plugin/PluginManager.h"
#include "Tavorine/Core/Prefs/SecurePlayerPrefs.h"

namespace Tavorine {

namespace {

float SecondsSinceStart() { return plat::Time::realtimeSinceStartup(); }

std::string Describe(std::exception_ptr e) { return plat::DescribeException(e, "unknown error"); }

}  // namespace

void GameApp::Start() {
  // Every number and date formatted or parsed from here on is locale-independent.
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, "C");

  logLevel = static_cast<plat::LogType>(SecurePlayerPrefs::GetInt(kLogTypeKey, static_cast<int>(logLevel)));
  plat::Console::SetFilter(logLevel);

  pluginManager_ = PluginManager::Instance();
  startTime_ = SecondsSinceStart();
  plat::Console::Info("boot time " + FormatFloatRoundTrip(startTime_));

  if (isUsePluginConfig_) {
    LoadPluginFromFile();
  } else {
    OnAddPlugin();
    Init();
  }
}

void GameApp::OnAddPlugin() {
  PluginManager::Instance()->Registered(plat::ClassFactory::Create<IPlugin>("", kDefaultPluginClass));
}

void GameApp::LoadPluginFromFile() {
  plat::Console::Info("boot time2 " + FormatFloatRoundTrip(startTime_));
  const std::string path =
      (std::filesystem::path(plat::Application::streamingAssetsPath()) / PluginConfig::kFileName).string();
  plat::Weak<GameApp> self = Handle<GameApp>();
  CoreUtils::LoadFileAsync(path, [self, path](std::vector<std::uint8_t> bytes) {
    if (GameApp* app = self.get()) app->OnPluginFile(path, std::move(bytes));
  });
}

void GameApp::OnPluginFile(const std::string& path, std::vector<std::uint8_t> bytes) {
  if (!pluginManager_) return;  // shut down before the file arrived
  try {
    // The loader hands over no bytes for a file it could not read: name the file, not the parser's
    // view of an empty document.
    if (bytes.empty()) throw PluginConfigError(std::string(PluginConfig::kFileName) + ": missing, empty or unreadable: " + path);
    if (bytes.size() > PluginConfig::kMaxBytes)
      throw PluginConfigError(std::string(PluginConfig::kFileName) + ": " + std::to_string(bytes.size()) +
                              " bytes, larger than the " + std::to_string(PluginConfig::kMaxBytes) +
                              " a configuration may have");
    CoreUtils::Decrypt(bytes);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    PluginConfig::Register(text, *pluginManager_, SecondsSinceStart);
    std::shared_ptr<IAssetService> assets = CoreUtils::assetService();
    if (!assets)
      throw PluginConfigError(std::string(PluginConfig::kFileName) + ": no module is registered under " +
                              ModuleKey<IAssetService>());
    assets->SetOBBPath(obbPath_);
  } catch (...) {
    // The framework stays uninitialised; what was registered is shut down with it.
    plat::Console::Exception("GameApp: " + Describe(std::current_exception()));
    return;
  }
  Init();
}

void GameApp::Init() {
  if (!pluginManager_) return;
  std::shared_ptr<IPluginManager> pm = pluginManager_;
  pm->BeforeInit();
  pm->Init();
  plat::Weak<GameApp> self = Handle<GameApp>();
  pm->WaitInitAsync([self] {
    if (GameApp* app = self.get()) app->OnManagerComplete();
  });
}

void GameApp::OnManagerComplete() {
  if (!pluginManager_) return;
  OnInitialized();
  pluginManager_->AfterInit();
  OnAfterInitialized();
  plat::Console::Info("total: " + FormatFloatRoundTrip((SecondsSinceStart() - startTime_) * 1000.0f) + " ms");
  canUpdate_ = true;
}

void GameApp::Update() {
  if (pluginManager_) pluginManager_->Update();
}

void GameApp::LateUpdate() {
  if (pluginManager_) pluginManager_->LateUpdate();
}

void GameApp::OnApplicationQuit() { Shutdown(); }

void GameApp::OnDestroy() { Shutdown(); }

void GameApp::Shutdown() {
  // Taken first, so a second trigger (or one from inside a module's Shut) finds nothing to do.
  std::shared_ptr<IPluginManager> pm = std::move(pluginManager_);
  pluginManager_.reset();
  canUpdate_ = false;
  if (!pm) return;
  // A failing BeforeShut must not keep the modules from their Shut, nor the registry from
  // being emptied: the next framework entry needs a clean one.
  try {
    pm->BeforeShut();
  } catch (...) {
    plat::Console::Exception("GameApp: BeforeShut failed: " + Describe(std::current_exception()));
  }
  try {
    pm->Shut();
  } catch (...) {
    plat::Console::Exception("GameApp: Shut failed: " + Describe(std::current_exception()));
  }
  CoreUtils::ClearCore();
}

}  // namespace Tavorine
