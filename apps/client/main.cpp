// The client: boots the platform loop on the bundled sample content and runs it headless,
// in real time, until --frames N frames have run or SIGINT/SIGTERM arrives.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Platform/Scene/Engine.h"
#include "Platform/Templates/TemplateAssets.h"
#include "Platform/Web/Web.h"
#include "Tavorine/Core/GameApp.h"

namespace {

std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop.store(true); }

struct Options {
  long long frames = 0;  // 0: until stopped
  float fps = 60.0f;
};

Options ReadOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--frames" && hasValue) {
      o.frames = std::stoll(args[++i]);
    } else if (a == "--fps" && hasValue) {
      o.fps = std::stof(args[++i]);
    } else {
      throw std::invalid_argument("unknown option: " + a);
    }
  }
  return o;
}

// The main scene holds the framework entry, configured from "Plugin.xml". A restart loads
// "GameApp", which is the same scene under its other name.
void BuildMainScene(plat::Scene&) {
  auto* app = plat::GameObject::Create("GameApp")->AddComponent<Tavorine::GameApp>();
  app->mIsUsePluginConfig = true;
  // The sample client shows every console message unless the "LogType" preference says otherwise.
  app->logLevel = plat::LogType::Log;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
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
