#pragma once
// Carries every console message, from whatever thread sends it, to the default logger: error and
// exception at error level, assert and warning at warn level, log at info level, as the message
// immediately followed by its stack trace.
//
// A thread skips the hook while it writes to the console on the logging module's behalf (an
// InPlexaLog is alive on it), so the module's own messages reach the files once. The flag is
// per thread: one shared flag would also drop the messages other threads send meanwhile.
#include <memory>
#include <string_view>

#include "Platform/Base/Console.h"

namespace log4cxx {
class Logger;
}

namespace Tavorine {

class InPlexaLog {
 public:
  InPlexaLog() : prev_(flag_) { flag_ = true; }
  ~InPlexaLog() { flag_ = prev_; }
  InPlexaLog(const InPlexaLog&) = delete;
  InPlexaLog& operator=(const InPlexaLog&) = delete;

  static bool IsSet() { return flag_; }

 private:
  static thread_local bool flag_;
  bool prev_;
};

class ConsoleHook {
 public:
  ConsoleHook() = default;
  ~ConsoleHook() { Remove(); }
  ConsoleHook(const ConsoleHook&) = delete;
  ConsoleHook& operator=(const ConsoleHook&) = delete;

  // Installs the hook writing to `logger`; does nothing when one is installed already.
  void Install(std::shared_ptr<log4cxx::Logger> logger);
  // A thread already inside the hook finishes its message; later messages are not taken.
  void Remove();
  bool Installed() const { return id_ != 0; }

  // One console message, as the hook handles it.
  static void Forward(const log4cxx::Logger& logger, std::string_view message, std::string_view stackTrace,
                      plat::LogType type);

 private:
  int id_ = 0;
};

}  // namespace Tavorine
