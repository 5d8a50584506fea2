/*
 * Sends each message to the log files and the console, and sets up the file side from a
 * configuration loaded asynchronously. Init chooses the folder and starts the load; OnConfig later
 * applies the document, fetches the default logger and installs the console hook. Until that
 * succeeds, messages without a logger name reach the console only. Shut sets a flag that both
 * OnConfig and Write test.
 */
#include "Tavorine/Core/Log/LogService.h"

#include <log4cxx/logger.h>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Time.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Text/InvariantNumbers.h"
#include "Tavorine/Core/Log/LogConfiguration.h"
#include "Tavorine/Core/Log/PlexaRollingFileAppender.h"

namespace Tavorine {

void LogService::Reflect(plat::TypeBuilder<LogService>& t) {
  t.Implements<ILogService>();
  t.Constructor<>();
}

LogService::LogService() = default;

LogService::~LogService() = default;

void LogService::Init() {
  const std::string dir = plat::Application::temporaryCachePath();
  // Set before the load starts, because appenders read the folder when they are activated.
  PlexaRollingFileAppender::SetLogDirectory(dir);
  plat::Console::Info("JournixPath:" + dir);
  LoadConfig(true);
}

void LogService::Shut() {
  shut_ = true;
  if (configLoad_) hook_.Remove();
  LogConfiguration::Shutdown();
}

void LogService::SetLogDir(std::string_view) {
  // The folder is always the temporary cache folder: the argument is ignored.
  PlexaRollingFileAppender::SetLogDirectory(plat::Application::temporaryCachePath());
  // Open appenders keep their old paths, so the configuration is applied again; false keeps
  // OnInitialized from firing a second time. Before the first success no reload is needed: a load
  // still pending picks up the new folder.
  if (configLoad_) LoadConfig(false);
}

void LogService::LoadConfig(bool completes) {
  std::string path = plat::Application::streamingAssetsPath() + "/" + std::string(kConfigFile);
  CoreUtils::LoadFileAsync(path, [self = WeakSelf(this), path, completes](CoreUtils::Bytes bytes) {
    if (LogService* s = self.get()) s->OnConfig(path, std::move(bytes), completes);
  });
}

void LogService::OnConfig(const std::string& path, CoreUtils::Bytes bytes, bool completes) {
  if (shut_) return;
  if (bytes.empty()) {
    plat::Console::Warning("load file " + path + " failure!");
  } else {
    CoreUtils::Decrypt(bytes);
    plat::Console::Info("load file " + path + " successed! " +
                        FormatFloatRoundTrip(plat::Time::realtimeSinceStartup()));
    std::string why;
    {
      // What the appenders say while they open goes to the console only.
      InPlexaLog self;
      why = LogConfiguration::Apply(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    if (why.empty()) {
      plexaLogger_ = LoggerNamed(kDefaultLogger);
      configLoad_ = true;
    } else {
      plat::Console::Error("parse file " + path + " failure! " + why);
    }
  }
  // The flag survives a failed reload, so this also runs then, with the logger from the earlier
  // success.
  if (configLoad_) hook_.Install(plexaLogger_);
  if (completes) OnInitialized();
}

log4cxx::Logger* LogService::NamedLogger(std::string_view name) {
  // The map's shared_ptr keeps the logger alive behind the raw pointer returned.
  auto it = dictoryLogger_.find(name);
  if (it == dictoryLogger_.end())
    it = dictoryLogger_.emplace(std::string(name), LoggerNamed(name)).first;
  return it->second.get();
}

void LogService::Write(LogLevel level, std::string_view message, std::optional<std::string_view> loggerName,
                       const plat::Color* color) {
  const LevelRoute route = RouteOf(level);
  // A filtered message is dropped for the files too: Debug and Info both depend on the Log type.
  if (!plat::Console::Passes(route.gate)) return;
  // After Shut the files are closed: later lines (modules shut after this one) go to the console
  // only, rather than waking an unconfigured log4cxx.
  log4cxx::Logger* logger = shut_ ? nullptr : loggerName ? NamedLogger(*loggerName) : plexaLogger_.get();
  // The files get the plain message; colour markup is added for the console only.
  if (logger) WriteTo(*logger, LibraryLevelOf(level), message);
  InPlexaLog self;
  if (color)
    plat::Console::Log(route.channel, ColouredText(message, *color));
  else
    plat::Console::Log(route.channel, message);
}

}  // namespace Tavorine
