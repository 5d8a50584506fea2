#pragma once
// The logging module behind Tavorine.ILogService: messages at five levels go to the console and,
// through log4cxx configured by the scrambled "journix.xml" of the content folder, to rolling log
// files in the temporary cache folder. A console hook carries every console message, from any
// thread, to the files too. The console filter gates all of it.
//
// Set-up completes when the configuration load has ended, also when it failed: without it the
// messages still reach the console, only the files are missing.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/ILogService.h"
#include "Tavorine/Core/Log/ConsoleHook.h"
#include "Tavorine/Core/Log/LogLevels.h"
#include "Tavorine/Core/Plugin/Module.h"

namespace log4cxx {
class Logger;
}

namespace Tavorine {

class LogService : public Module, public ILogService {
  PLAT_TYPE(LogService, Module, "Tavorine.LogService")

 public:
  static void Reflect(plat::TypeBuilder<LogService>& t);

  static constexpr std::string_view kConfigFile = "journix.xml";
  static constexpr std::string_view kDefaultLogger = "Plexa";

  LogService();
  ~LogService() override;

  // Log folder = temporary cache folder, then the configuration load; completes when it ends.
  void Init() override;
  // Unhooks the console and shuts log4cxx down (flushed, files closed). Stays initialised.
  void Shut() override;

  void SetLogDir(std::string_view logDir) override;

  void Debug(std::string_view message) override { Write(LogLevel::Debug, message, {}, nullptr); }
  void Info(std::string_view message) override { Write(LogLevel::Info, message, {}, nullptr); }
  void Warn(std::string_view message) override { Write(LogLevel::Warn, message, {}, nullptr); }
  void Error(std::string_view message) override { Write(LogLevel::Error, message, {}, nullptr); }
  void Fatal(std::string_view message) override { Write(LogLevel::Fatal, message, {}, nullptr); }

  void Debug(std::string_view message, std::string_view loggerName) override {
    Write(LogLevel::Debug, message, loggerName, nullptr);
  }
  void Info(std::string_view message, std::string_view loggerName) override {
    Write(LogLevel::Info, message, loggerName, nullptr);
  }
  void Warn(std::string_view message, std::string_view loggerName) override {
    Write(LogLevel::Warn, message, loggerName, nullptr);
  }
  void Error(std::string_view message, std::string_view loggerName) override {
    Write(LogLevel::Error, message, loggerName, nullptr);
  }
  void Fatal(std::string_view message, std::string_view loggerName) override {
    Write(LogLevel::Fatal, message, loggerName, nullptr);
  }

  void Debug(std::string_view message, const plat::Color& color) override {
    Write(LogLevel::Debug, message, {}, &color);
  }
  void Info(std::string_view message, const plat::Color& color) override {
    Write(LogLevel::Info, message, {}, &color);
  }
  void Warn(std::string_view message, const plat::Color& color) override {
    Write(LogLevel::Warn, message, {}, &color);
  }
  void Error(std::string_view message, const plat::Color& color) override {
    Write(LogLevel::Error, message, {}, &color);
  }
  void Fatal(std::string_view message, const plat::Color& color) override {
    Write(LogLevel::Fatal, message, {}, &color);
  }

  void Debug(std::string_view message, std::string_view loggerName, const plat::Color& color) override {
    Write(LogLevel::Debug, message, loggerName, &color);
  }
  void Info(std::string_view message, std::string_view loggerName, const plat::Color& color) override {
    Write(LogLevel::Info, message, loggerName, &color);
  }
  void Warn(std::string_view message, std::string_view loggerName, const plat::Color& color) override {
    Write(LogLevel::Warn, message, loggerName, &color);
  }
  void Error(std::string_view message, std::string_view loggerName, const plat::Color& color) override {
    Write(LogLevel::Error, message, loggerName, &color);
  }
  void Fatal(std::string_view message, std::string_view loggerName, const plat::Color& color) override {
    Write(LogLevel::Fatal, message, loggerName, &color);
  }

  // The configuration was loaded and applied.
  bool ConfigLoaded() const { return configLoad_; }
  bool Hooked() const { return hook_.Installed(); }

 private:
  void LoadConfig(bool completes);
  void OnConfig(const std::string& path, CoreUtils::Bytes bytes, bool completes);
  void Write(LogLevel level, std::string_view message, std::optional<std::string_view> loggerName,
             const plat::Color* color);
  log4cxx::Logger* NamedLogger(std::string_view name);

  bool configLoad_ = false;
  bool shut_ = false;  // a configuration arriving after Shut is dropped
  std::shared_ptr<log4cxx::Logger> plexaLogger_;
  std::map<std::string, std::shared_ptr<log4cxx::Logger>, std::less<>> dictoryLogger_;
  ConsoleHook hook_;
};

}  // namespace Tavorine
