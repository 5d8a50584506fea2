#pragma once
// The engine console: every log line of the process passes here, from any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace plat {

enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Console {
 public:
  // Called synchronously on the thread that logged.
  using Hook = std::function<void(std::string_view message, std::string_view stackTrace, LogType type)>;

  static void Log(LogType type, std::string_view message, std::string_view colour = {});
  // The same with the stack trace of where it happened, which the hooks receive. Log alone
  // gives exceptions the stack of the logging call.
  static void LogTrace(LogType type, std::string_view message, std::string_view stackTrace,
                       std::string_view colour = {});
  static void Exception(std::string_view m, std::string_view stackTrace) { LogTrace(LogType::Exception, m, stackTrace); }
  static void Info(std::string_view m) { Log(LogType::Log, m); }
  static void Warning(std::string_view m) { Log(LogType::Warning, m); }
  static void Error(std::string_view m) { Log(LogType::Error, m); }
  static void Exception(std::string_view m) { Log(LogType::Exception, m); }

  // Exceptions always pass; another type t passes when the filter f is not Exception and t <= f
  // (so filters above Exception pass everything).
  static void SetFilter(LogType filter);
  static LogType Filter();
  static bool Passes(LogType type);

  static int AddHook(Hook hook);
  static void RemoveHook(int id);

  // Echo to stderr (on by default). Tests turn it off to keep their output readable.
  static void SetEcho(bool on);
  static bool Echo();
};

const char* LogTypeName(LogType type);

// The calling thread's stack as text, each frame on a line of its own ("\n  at name"), starting
// with the caller of the logging call.
std::string CurrentStackTrace();

}  // namespace plat
