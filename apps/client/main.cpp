// The client: boots the platform loop on the bundled sample content and runs it headless,
// in real time, until --frames N frames have run or SIGINT/SIGTERM arrives. It starts on the
// first screen (version check, content update, start-up code), which loads "MainScene" with the
// framework entry. --version-server and --remote-catalog name the servers (never built in);
// without them the client starts from its packaged content. --plugin-config FILE boots the
// framework from that plug-in configuration (plain XML) instead of the content folder's
// scrambled "Plugin.xml". The first screen's restart button starts the process anew.
//
// Exit codes: 0 the game started and ran; 1 it could not start (no content, a bad configuration,
// no game-rules module or one refused), reported on the console; 2 a bad command line.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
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
#include "apps/client/SampleServer.h"
#include "Platform/Base/Console.h"
#include "Platform/Catalog/ContentCatalog.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Platform/Scene/Engine.h"
#include "Platform/Templates/TemplateAssets.h"
#include "Platform/Web/Web.h"
#include "Tavorine/Core/App/GameApp.h"
#include "Tavorine/Core/ClientPrefs/GameInitializer.h"
#include "Tavorine/Core/Interfaces/IHotFixService.h"
#include "Tavorine/Core/Plugin/PluginConfig.h"
#include "Tavorine/Core/Plugin/PluginManager.h"
#include "Tavorine/Startup/FirstScreen.h"
#include "Tavorine/Startup/StartupBridge.h"
#include "Tavorine/Startup/VersionCheck.h"
#include "tools/common/CommandLine.h"

namespace {

namespace fs = std::filesystem;

std::atomic<bool> g_stop{false};
bool g_restart = false;  // the first screen asked for a restart: exec the process anew
void OnSignal(int) { g_stop.store(true); }

struct Options {
  long long frames = 0;  // 0: until stopped
  float fps = 60.0f;
  std::string pluginConfig;
  std::string replay;  // --replay FILE (InputReplay.h)
  std::string versionServer, remoteCatalog;
  bool persian = false;
  std::string sampleServer;  // --sample-server loopback|HOST:PORT (SampleServer.h)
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
  app.add_option_function<std::string>(
         "--version-server",
         [](const std::string& v) {
           try {
             Tavorine::VersionEndpoint(v);
           } catch (const std::invalid_argument& e) {
             throw CLI::ValidationError("--version-server", e.what());
           }
           g_options.versionServer = v;
         },
         "The version server the first screen asks: a host (port 82) or http(s)://host[:port] (default: none, no check)")
      ->type_name("HOST|URL");
  app.add_option_function<std::string>(
         "--remote-catalog",
         [](const std::string& v) {
           try {
             plat::ContentCatalog::SetRemoteCatalogUrl(v);
           } catch (const std::invalid_argument& e) {
             throw CLI::ValidationError("--remote-catalog", e.what());
           }
           g_options.remoteCatalog = v;
         },
         "The remote content catalog to update from (http, https or file URL; default: the content's settings)")
      ->type_name("URL");
  app.add_flag("--persian", g_options.persian, "The first screen shows its Persian texts");
  app.add_option("--replay", g_options.replay,
                 "Play a script of touches, mouse and keys at given frames as the input (docs/modules.md)")
      ->type_name("FILE");
  app.add_option("--sample-server", g_options.sampleServer,
                 "The game server the sample module sends its message to: \"loopback\" starts one in the client")
      ->type_name("loopback|HOST:PORT");
  return tav::cli::Parse(app, "[--content DIR] [--frames N] [--fps F] [--plugin-config FILE] [options]", argc, argv);
}

// The framework entry of the client, in the main scene ("MainScene" of the content): notes when
// the framework has started; with --plugin-config it registers what that file names (an error
// in the file leaves the framework uninitialised, as with "Plugin.xml").
class ClientGameApp : public Tavorine::GameApp {
  PLAT_COMPONENT(ClientGameApp, Tavorine::GameApp, "Client.ClientGameApp")

 public:
  ClientGameApp() {
    isUsePluginConfig_ = g_options.pluginConfig.empty();
    // The sample client shows every console message unless the "LogType" preference says otherwise.
    logLevel = plat::LogType::Log;
  }
  ClientGameApp(const ClientGameApp&) = delete;

  void OnAddPlugin() override {
    if (g_options.pluginConfig.empty()) return GameApp::OnAddPlugin();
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

  void OnAfterInitialized() override {
    auto pm = Tavorine::PluginManager::Instance();
    const bool hasModule = pm && pm->FindModule<Tavorine::IHotFixService>() != nullptr;
    if (!hasModule) plat::Console::Error("client: no game-rules module is configured");
    std::lock_guard lk(g_start.mu);
    g_start.started = hasModule;
  }
};

// A restart of the framework (CoreUtils::RestarGame) loads "GameApp": the main scene's entry
// again, without the first screen.
void BuildGameAppScene(plat::Scene&) { plat::GameObject::Create("GameApp")->AddComponent<ClientGameApp>(); }

void BuildFirstScreenScene(plat::Scene&) {
  // Readies the client's encrypted preferences (the first screen keeps its pending catalogs there)
  // and moves an earlier build's entries, once per installation; it outlives the scene.
  plat::GameObject::Create("GameInitializer")->AddComponent<Game::GameInitializer>();
  Tavorine::FirstScreenOptions o;
  o.versionServer = g_options.versionServer;
  o.usePersian = g_options.persian;
  // Headless: the status line goes to the console, once per text.
  o.statusListener = [last = std::string()](std::string_view status, float progress) mutable {
    if (status == last) return;
    last = status;
    plat::Console::Info("first screen: " + last + " (" + std::to_string(int(progress * 100.0f + 0.5f)) + "%)");
  };
  Tavorine::BuildFirstScreen(o);
}

}  // namespace

int main(int argc, char** argv) {
  plat::AppSettings settings = plat::Application::Settings();
  try {
    if (auto code = ReadCommandLine(argc, argv, settings)) return *code;
    if (!g_options.replay.empty()) client::InstallInputReplay(g_options.replay);
    if (!g_options.sampleServer.empty()) client::SetSampleServer(g_options.sampleServer);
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
  plat::SceneManager::Register("GameApp", BuildGameAppScene);
  plat::SceneManager::Register(Tavorine::kFirstScreenScene, BuildFirstScreenScene);
  // The first screen's restart button: the process starts anew once this run has shut down.
  Tavorine::StartupBridge::SetRestarter([](const Tavorine::Intent&) {
    g_restart = true;
    g_stop.store(true);
  });
  plat::SceneManager::LoadScene(Tavorine::kFirstScreenScene);
  const auto ran = plat::PlayerLoop::Run(g_options.fps, g_options.frames, &g_stop);
  plat::Console::Info("client: stopped after " + std::to_string(ran) + " frames");
  client::StopSampleServer();
  plat::PlayerPrefs::Save();
  plat::Web::Shutdown();
  plat::Console::RemoveHook(hook);
  if (g_restart) {
    plat::Console::Info("client: restarting");
    execv("/proc/self/exe", argv);
    plat::Console::Error(std::string("client: cannot restart: ") + std::strerror(errno));
    return 1;
  }

  std::lock_guard lk(g_start.mu);
  if (g_start.started) return 0;
  plat::Console::Error("client: the game did not start: " +
                       (g_start.firstError.empty() ? "the framework had not finished starting"
                                                   : g_start.firstError));
  return 1;
}
