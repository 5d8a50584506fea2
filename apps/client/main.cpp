// The client: boots the platform loop on the bundled sample content and runs it headless,
// in real time, until --frames N frames have run or SIGINT/SIGTERM arrives. --plugin-config FILE
// boots the framework from that plug-in configuration (plain XML) instead of the content
// folder's scrambled "Plugin.xml".
//
// Exit codes: 0 the game started and ran; 1 it could not start (no content, a bad configuration,
// no game-rules module or one refused), reported on the console; 2 a bad command line.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/App/AppSettings.h"
#include "Platform/App/Application.h"
#include "apps/client/InputReplay.h"
#include "Platform/Base/Console.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Platform/Scene/Engine.h"
#include "Platform/Templates/TemplateAssets.h"
#include "Platform/Web/Web.h"
#include "Tavorine/Core/App/GameApp.h"
#include "Tavorine/Core/ClientPrefs/GameInitializer.h"
#include "Tavorine/Core/Interfaces/IHotFixService.h"
#include "Tavorine/Core/Plugin/PluginConfig.h"
#include "Tavorine/Core/Plugin/PluginManager.h"
#include "tools/common/CommandLine.h"

namespace {

namespace fs = std::filesystem;

std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop.store(true); }

struct Options {
  long long frames = 0;  // 0: until stopped
  float fps = 60.0f;
  std::string pluginConfig;
  std::string replay;  // --replay FILE (InputReplay.h)
};
Options g_options;

// Whether the framework finished starting with a game-rules module, and the first error logged
// on the way, which is the cause reported when it did not.
struct StartState {
  std::mutex mu;
  bool started = false;
  std::string firstError;
};
StartState g_start;

// The engine's settings keys, taken as "--key value" and applied in command-line order together
// with --settings FILE (see AppSettings.h).
constexpr const char* kSettingOptions[][3] = {
    {"content", "DIR", "Read-only content folder (default: <executable folder>/content)"},
    {"data", "DIR", "Persistent data folder: preferences, downloads"},
    {"cache", "DIR", "Cache folder: logs, temporary files"},
    {"package", "FILE", "The installed application package file"},
    {"app-version", "X.Y.Z", "Application version the game sees"},
    {"identifier", "ID", "Package identifier (names the default data and cache folders)"},
    {"device-id", "ID", "Device identifier (default: derived from the machine id)"},
    {"platform", "NAME", "Platform name the game sees"},
    {"editor", "BOOL", "Run as in the editor (true or false)"},
    {"screen-width", "PX", "Screen width"},
    {"screen-height", "PX", "Screen height"},
    {"dpi", "DPI", "Screen dots per inch"},
};

// Reads the command line into `settings` and g_options; the exit code when the client must stop.
std::optional<int> ReadCommandLine(int argc, char** argv, plat::AppSettings& settings) {
  CLI::App app("Runs the game client headless on a content folder.", "client");
  tav::cli::AddVersion(app);
  const fs::path cwd = fs::current_path();
  for (const auto& [key, type, what] : kSettingOptions) {
    const std::string name = std::string("--") + key;
    app.add_option_function<std::string>(
           name,
           [&settings, cwd, name, key = key](const std::string& v) {
             try {
               plat::ApplySetting(settings, key, v, cwd);
             } catch (const std::invalid_argument& e) {
               throw CLI::ValidationError(name, e.what());
             }
           },
           what)
        ->type_name(type)
        ->trigger_on_parse();
  }
  app.add_option_function<std::string>(
         "--settings",
         [&settings](const std::string& file) {
           try {
             plat::ApplySettingsFile(settings, file);
           } catch (const std::invalid_argument& e) {
             throw CLI::ValidationError("--settings", e.what());
           }
         },
         "A file of \"key = value\" lines with the keys above, applied where it stands")
      ->type_name("FILE")
      ->trigger_on_parse();
  app.add_option_function<std::string>(
         "--frames",
         [](const std::string& v) {
           g_options.frames = tav::cli::Number<long long>("--frames", v, 0, std::numeric_limits<long long>::max());
         },
         "Stop after N frames (default 0: run until interrupted)")
      ->type_name("N");
  app.add_option_function<std::string>(
         "--fps", [](const std::string& v) { g_options.fps = tav::cli::Number<float>("--fps", v, 0.0f, 1000.0f); },
         "Frames per second (0: as fast as possible; default 60)")
      ->type_name("F");
  app.add_option("--plugin-config", g_options.pluginConfig,
                 "A plain plug-in configuration used instead of the content folder's scrambled \"Plugin.xml\"")
      ->type_name("FILE");
  app.add_option("--replay", g_options.replay,
                 "Play a script of touches, mouse and keys at given frames as the input (docs/modules.md)")
      ->type_name("FILE");
  return tav::cli::Parse(app, "[--content DIR] [--frames N] [--fps F] [--plugin-config FILE] [options]", argc, argv);
}

// The framework entry of the client: notes when the framework has started.
class ClientGameApp : public Tavorine::GameApp {
  PLAT_COMPONENT(ClientGameApp, Tavorine::GameApp, "Client.ClientGameApp")

 public:
  ClientGameApp() = default;
  ClientGameApp(const ClientGameApp&) = delete;

  void OnAfterInitialized() override {
    auto pm = Tavorine::PluginManager::Instance();
    const bool hasModule = pm && pm->FindModule<Tavorine::IHotFixService>() != nullptr;
    if (!hasModule) plat::Console::Error("client: no game-rules module is configured");
    std::lock_guard lk(g_start.mu);
    g_start.started = hasModule;
  }
};

// The framework entry registering what the --plugin-config file names; an error in the file
// leaves the framework uninitialised, as with "Plugin.xml".
class ConfiguredGameApp : public ClientGameApp {
  PLAT_COMPONENT(ConfiguredGameApp, ClientGameApp, "Client.ConfiguredGameApp")

 public:
  ConfiguredGameApp() = default;
  ConfiguredGameApp(const ConfiguredGameApp&) = delete;

  void OnAddPlugin() override {
    const std::string& file = g_options.pluginConfig;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("client: cannot read the plug-in configuration " + file);
    std::string xml(Tavorine::PluginConfig::kMaxBytes + 1, '\0');
    in.read(xml.data(), static_cast<std::streamsize>(xml.size()));
    if (in.bad()) throw std::runtime_error("client: cannot read the plug-in configuration " + file);
    xml.resize(static_cast<std::size_t>(in.gcount()));
    Tavorine::PluginConfig::Register(xml, *Tavorine::PluginManager::Instance(),
                                     [] { return plat::Time::realtimeSinceStartup(); });
  }
};

// The main scene holds the framework entry, configured from "Plugin.xml". A restart loads
// "GameApp", which is the same scene under its other name.
void BuildMainScene(plat::Scene&) {
  // Readies the client's encrypted preferences and moves an earlier build's entries, once per
  // installation; it outlives the scene, so the copy a restart brings removes itself.
  plat::GameObject::Create("GameInitializer")->AddComponent<Game::GameInitializer>();
  auto* go = plat::GameObject::Create("GameApp");
  Tavorine::GameApp* app = g_options.pluginConfig.empty()
                               ? static_cast<Tavorine::GameApp*>(go->AddComponent<ClientGameApp>())
                               : go->AddComponent<ConfiguredGameApp>();
  app->isUsePluginConfig_ = g_options.pluginConfig.empty();
  // The sample client shows every console message unless the "LogType" preference says otherwise.
  app->logLevel = plat::LogType::Log;
}

}  // namespace

int main(int argc, char** argv) {
  plat::AppSettings settings = plat::Application::Settings();
  try {
    if (auto code = ReadCommandLine(argc, argv, settings)) return *code;
    if (!g_options.replay.empty()) client::InstallInputReplay(g_options.replay);
  } catch (const std::exception& e) {
    plat::Console::Error(std::string("client: ") + e.what());
    return tav::cli::kUsageExit;
  }
  plat::Application::Configure(settings);

  const std::string content = plat::Application::streamingAssetsPath();
  if (std::error_code ec; !fs::is_directory(content, ec)) {
    plat::Console::Error("client: no content at " + content);
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  const int hook = plat::Console::AddHook([](std::string_view message, std::string_view, plat::LogType type) {
    if (type != plat::LogType::Error && type != plat::LogType::Exception && type != plat::LogType::Assert) return;
    std::lock_guard lk(g_start.mu);
    if (!g_start.started && g_start.firstError.empty()) g_start.firstError = message;
  });

  plat::Console::Info("client: content " + content);
  plat::InstallTemplateAssets();
  plat::SceneManager::Register("MainScene", BuildMainScene);
  plat::SceneManager::Register("GameApp", BuildMainScene);
  plat::SceneManager::LoadScene("MainScene");
  const auto ran = plat::PlayerLoop::Run(g_options.fps, g_options.frames, &g_stop);
  plat::Console::Info("client: stopped after " + std::to_string(ran) + " frames");
  plat::PlayerPrefs::Save();
  plat::Web::Shutdown();
  plat::Console::RemoveHook(hook);

  std::lock_guard lk(g_start.mu);
  if (g_start.started) return 0;
  plat::Console::Error("client: the game did not start: " +
                       (g_start.firstError.empty() ? "the framework had not finished starting"
                                                   : g_start.firstError));
  return 1;
}
