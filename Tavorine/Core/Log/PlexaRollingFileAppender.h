#pragma once
// The rolling file appender that "journix.xml" names as Tavorine.PlexaRollingFileAppender. At
// activation its file name and rolled-file pattern are taken relative to the log folder, then
// the base appender opens the file and the console gets "[logfilePath]:" and the path. The files
// are UTF-8 unless the configuration names another encoding.
#include <filesystem>
#include <optional>
#include <string>

#include <log4cxx/rolling/rollingfileappender.h>

namespace Tavorine {

class PlexaRollingFileAppender : public log4cxx::rolling::RollingFileAppender {
 public:
  static constexpr const char* kClassName = "Tavorine.PlexaRollingFileAppender";

  // The folder every appender activated afterwards writes under. Safe from any thread.
  static void SetLogDirectory(std::filesystem::path dir);
  static std::filesystem::path LogDirectory();

  // Makes the class known to log4cxx by its full name (idempotent).
  static void Register();

  // `name` joined to `dir` (an absolute name stays as it is); nothing when the result is not
  // inside `dir`, so a replaced configuration cannot send log files out of the log folder.
  // Without a folder the name is kept as given.
  static std::optional<std::filesystem::path> UnderDirectory(const std::filesystem::path& dir,
                                                             const std::string& name);

  void activateOptions(log4cxx::helpers::Pool& pool) override;

  // log4cxx's run-time type information, spelled out: its macros need the log4cxx namespace.
  class Clazz : public log4cxx::helpers::Class {
   public:
    log4cxx::LogString getName() const override { return kClassName; }
    log4cxx::helpers::Object* newInstance() const override;
  };
  static const log4cxx::helpers::Class& getStaticClass();
  const log4cxx::helpers::Class& getClass() const override { return getStaticClass(); }
  const void* cast(const log4cxx::helpers::Class& c) const override;
  bool instanceof(const log4cxx::helpers::Class& c) const override { return cast(c) != nullptr; }
};

}  // namespace Tavorine
