#include "Tavorine/Core/Log/ConsoleHook.h"

#include <string>

#include <log4cxx/logger.h>

#include "Tavorine/Core/Log/LogLevels.h"

namespace Tavorine {

thread_local bool InPlexaLog::flag_ = false;

void ConsoleHook::Forward(const log4cxx::Logger& logger, std::string_view message, std::string_view stackTrace,
                          plat::LogType type) {
  if (InPlexaLog::IsSet()) return;
  InPlexaLog guard;
  if (!plat::Console::Passes(type)) return;
  std::string text;
  text.reserve(message.size() + stackTrace.size());
  text.append(message).append(stackTrace);
  WriteTo(logger, LibraryLevelOf(type), text);
}

void ConsoleHook::Install(std::shared_ptr<log4cxx::Logger> logger) {
  if (id_ != 0 || !logger) return;
  // The hook owns its logger, so a message still in flight at Remove has something to write to.
  id_ = plat::Console::AddHook([logger = std::move(logger)](std::string_view m, std::string_view s, plat::LogType t) {
    Forward(*logger, m, s, t);
  });
}

void ConsoleHook::Remove() {
  if (id_ == 0) return;
  plat::Console::RemoveHook(id_);
  id_ = 0;
}

}  // namespace Tavorine
