#pragma once
// The logging service: five levels to the console and the log files, by the default logger or
// a named one, optionally coloured on the console. Every call is gated by the console filter.
#include <string_view>

#include "Platform/Math/Color.h"
#include "Tavorine/Core/Plugin/IModule.h"

namespace Tavorine {

class ILogService : public virtual IModule {
  PLAT_INTERFACE(ILogService, "Tavorine.ILogService")

 public:
  // The directory is the temporary cache folder whatever is passed; reloads a loaded
  // configuration.
  virtual void SetLogDir(std::string_view logDir) = 0;

  virtual void Debug(std::string_view message) = 0;
  virtual void Info(std::string_view message) = 0;
  virtual void Warn(std::string_view message) = 0;
  virtual void Error(std::string_view message) = 0;
  virtual void Fatal(std::string_view message) = 0;

  virtual void Debug(std::string_view message, std::string_view loggerName) = 0;
  virtual void Info(std::string_view message, std::string_view loggerName) = 0;
  virtual void Warn(std::string_view message, std::string_view loggerName) = 0;
  virtual void Error(std::string_view message, std::string_view loggerName) = 0;
  virtual void Fatal(std::string_view message, std::string_view loggerName) = 0;

  virtual void Debug(std::string_view message, const plat::Color& color) = 0;
  virtual void Info(std::string_view message, const plat::Color& color) = 0;
  virtual void Warn(std::string_view message, const plat::Color& color) = 0;
  virtual void Error(std::string_view message, const plat::Color& color) = 0;
  virtual void Fatal(std::string_view message, const plat::Color& color) = 0;

  virtual void Debug(std::string_view message, std::string_view loggerName, const plat::Color& color) = 0;
  virtual void Info(std::string_view message, std::string_view loggerName, const plat::Color& color) = 0;
  virtual void Warn(std::string_view message, std::string_view loggerName, const plat::Color& color) = 0;
  virtual void Error(std::string_view message, std::string_view loggerName, const plat::Color& color) = 0;
  virtual void Fatal(std::string_view message, std::string_view loggerName, const plat::Color& color) = 0;
};

}  // namespace Tavorine
