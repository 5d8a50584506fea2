#include "Platform/App/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "Platform/App/DeviceId.h"
#include "Platform/Base/Console.h"

namespace plat {
namespace {

struct State {
  std::mutex mu;
  AppSettings s;
  std::string derivedId;  // cached: reading the machine id once is enough
  bool derived = false;
  bool dataMade = false, cacheMade = false;
};

State& S() {
  static State st;
  return st;
}

std::filesystem::path Home() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return std::filesystem::temp_directory_path();
}

// An XDG variable counts only when it holds an absolute path.
std::filesystem::path XdgBase(const char* var, const char* fallback) {
  if (const char* v = std::getenv(var); v && *v == '/') return v;
  return Home() / fallback;
}

// "content" beside the executable (a build tree, or a folder shipped whole); else the content of an
// install, found from the executable so that an installed tree still works when moved. When
// neither is there, the first is named, for the "no content" message.
std::string DefaultContent() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) exe = std::filesystem::current_path(ec) / "app";
  const auto beside = exe.parent_path() / "content";
#ifdef PLAT_INSTALLED_CONTENT
  if (!std::filesystem::is_directory(beside, ec)) {
    const auto installed = (exe.parent_path() / PLAT_INSTALLED_CONTENT).lexically_normal();
    if (std::filesystem::is_directory(installed, ec)) return installed.string();
  }
#endif
  return beside.string();
}

// Created once, with owner-only access: preferences and caches are private to the user.
// Returns the failure text; the caller logs it outside the lock, because console hooks may
// read these folders.
std::string Ensure(const std::string& dir, bool& made) {
  if (made) return {};
  made = true;
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return {};
  std::filesystem::create_directories(dir, ec);
  if (ec) return "cannot create folder " + dir + ": " + ec.message();
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
  return {};
}


std::string DataPath(const AppSettings& s) {
  if (!s.persistentDataPath.empty()) return s.persistentDataPath;
  return (XdgBase("XDG_DATA_HOME", ".local/share") / s.identifier).string();
}

std::string CachePath(const AppSettings& s) {
  if (!s.cachePath.empty()) return s.cachePath;
  return (XdgBase("XDG_CACHE_HOME", ".cache") / s.identifier).string();
}

template <class PathOf>
std::string Folder(PathOf pathOf, bool State::*made) {
  State& st = S();
  std::string p, err;
  {
    std::lock_guard lk(st.mu);
    p = pathOf(st.s);
    err = Ensure(p, st.*made);
  }
  if (!err.empty()) Console::Error(err);
  return p;
}

template <class F>
auto Read(F f) {
  State& st = S();
  std::lock_guard lk(st.mu);
  return f(st.s);
}

}  // namespace

void Application::Configure(const AppSettings& s) {
  State& st = S();
  std::lock_guard lk(st.mu);
  st.s = s;
  st.derived = false;
  st.dataMade = st.cacheMade = false;
}

void Application::Reset() { Configure(AppSettings{}); }

AppSettings Application::Settings() {
  return Read([](const AppSettings& s) { return s; });
}

void Application::LoadSettingsFile(const std::filesystem::path& file) {
  AppSettings s = Settings();
  ApplySettingsFile(s, file);
  Configure(s);
}

std::vector<std::string> Application::ParseCommandLine(int argc, const char* const* argv) {
  AppSettings s = Settings();
  auto rest = ApplyCommandLine(s, argc, argv);
  Configure(s);
  return rest;
}

std::string Application::streamingAssetsPath() {
  const std::string p = Read([](const AppSettings& s) { return s.contentPath; });
  return p.empty() ? DefaultContent() : p;
}

std::string Application::persistentDataPath() { return Folder(DataPath, &State::dataMade); }
std::string Application::temporaryCachePath() { return Folder(CachePath, &State::cacheMade); }

std::string Application::deviceUniqueIdentifier() {
  State& st = S();
  std::lock_guard lk(st.mu);
  if (!st.s.deviceId.empty()) return st.s.deviceId;
  if (!st.derived) {
    st.derivedId = AppSpecificDeviceId(ReadMachineId(), st.s.identifier);
    st.derived = true;
  }
  return st.derivedId;
}

std::string Application::packagePath() { return Read([](const AppSettings& s) { return s.packagePath; }); }
std::string Application::version() { return Read([](const AppSettings& s) { return s.version; }); }
std::string Application::identifier() { return Read([](const AppSettings& s) { return s.identifier; }); }
std::string Application::platform() { return Read([](const AppSettings& s) { return s.platform; }); }
bool Application::isEditor() { return Read([](const AppSettings& s) { return s.editor; }); }
int Application::screenWidth() { return Read([](const AppSettings& s) { return s.screenWidth; }); }
int Application::screenHeight() { return Read([](const AppSettings& s) { return s.screenHeight; }); }
float Application::dpi() { return Read([](const AppSettings& s) { return s.dpi; }); }

}  // namespace plat
