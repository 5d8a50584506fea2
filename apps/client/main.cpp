// The client: boots the platform loop on the bundled sample content and runs it headless,
// in real time, until --frames N frames have run or SIGINT/SIGTERM arrives. --plugin-config FILE
// boots the framework from that plug-in configuration (plain XML) instead of the content
// folder's scrambled "Plugin.xml".
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Platform/Scene/Engine.h"
#include "Platform/Templates/TemplateAssets.h"
#include "Platform/Web/Web.h"
#include "Tavorine/Core/GameApp.h"
#include "Tavorine/Core/PluginConfig.h"
#include "Tavorine/Core/PluginManager.h"

namespace {

std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop.store(true); }

struct Options {
  long long frames = 0;  // 0: until stopped
  float fps = 60.0f;
  std::string pluginConfig;
};
Options g_options;

Options ReadOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--frames" && hasValue) {
      o.frames = std::stoll(args[++i]);
    } else if (a == "--fps" && hasValue) {
      o.fps = std::stof(args[++i]);
    } else if (a == "--plugin-config" && hasValue) {
      o.pluginConfig = args[++i];
    } else {
      throw std::invalid_argument("unknown option: " + a);
    }
  }
  return o;
}

// The framework entry registering what the --plugin-config file names; an error in the file
// leaves the framework uninitialised, as with "Plugin.xml".
class ConfiguredGameApp : public Tavorine::GameApp {
  PLAT_COMPONENT(ConfiguredGameApp, Tavorine::GameApp, "Client.ConfiguredGameApp")

 public:
  ConfiguredGameApp() = default;
  ConfiguredGameApp(const ConfiguredGameApp&) = delete;

  void OnAddPlugin() override {
    std::ifstream in(g_options.pluginConfig, std::ios::binary);
    if (!in) throw std::runtime_error("client: cannot read " + g_options.pluginConfig);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Tavorine::PluginConfig::Register(xml, *Tavorine::PluginManager::Instance(),
                                     [] { return plat::Time::realtimeSinceStartup(); });
  }
};

// The main scene holds the framework entry, configured from "Plugin.xml". A restart loads
// "GameApp", which is the same scene under its other name.
void BuildMainScene(plat::Scene&) {
  auto* go = plat::GameObject::Create("GameApp");
  Tavorine::GameApp* app =
      g_options.pluginConfig.empty() ? go->AddComponent<Tavorine::GameApp>() : go->AddComponent<ConfiguredGameApp>();
  app->mIsUsePluginConfig = g_options.pluginConfig.empty();
  // The sample client shows every console message unless the "LogType" preference says otherwise.
  app->logLevel = plat::LogType::Log;
}

}  // namespace

int main(int argc, char** argv) {
  Options& opt = g_options;
  try {
    opt = ReadOptions(plat::Application::ParseCommandLine(argc, argv));
  } catch (const std::exception& e) {
    plat::Console::Error(std::string("client: ") + e.what());
    return 2;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  plat::Console::Info("client: content " + plat::Application::streamingAssetsPath());
  plat::InstallTemplateAssets();
  plat::SceneManager::Register("MainScene", BuildMainScene);
  plat::SceneManager::Register("GameApp", BuildMainScene);
  plat::SceneManager::LoadScene("MainScene");
  const auto ran = plat::PlayerLoop::Run(opt.fps, opt.frames, &g_stop);
  plat::Console::Info("client: stopped after " + std::to_string(ran) + " frames");
  plat::PlayerPrefs::Save();
  plat::Web::Shutdown();
  return 0;
}
