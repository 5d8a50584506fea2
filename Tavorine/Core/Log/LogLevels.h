#pragma once
// How each writing level of the logging module and each console log type meet log4cxx.
#include <memory>
#include <string>
#include <string_view>

#include <log4cxx/level.h>

#include "Platform/Base/Console.h"
#include "Platform/Math/Color.h"

namespace log4cxx {
class Logger;
}

namespace Tavorine {

enum class LogLevel { Debug, Info, Warn, Error, Fatal };

struct LevelRoute {
  plat::LogType gate;     // the console filter must let this type pass
  plat::LogType channel;  // the console channel the message is shown on
};

LevelRoute RouteOf(LogLevel level);
// Fatal is written at error level: the files know four levels.
log4cxx::LevelPtr LibraryLevelOf(LogLevel level);
// The level a console message reaches the files at.
log4cxx::LevelPtr LibraryLevelOf(plat::LogType type);

// Writes `text` when `logger` is enabled for `level`. The text is UTF-8 and goes in as it is:
// log4cxx's std::string calls would decode it by the process locale (non-ASCII lost under "C").
void WriteTo(const log4cxx::Logger& logger, const log4cxx::LevelPtr& level, std::string_view text);
// A logger by its UTF-8 name.
std::shared_ptr<log4cxx::Logger> LoggerNamed(std::string_view name);

// "<b><color=#RRGGBB>message</color></b>\n": each channel times 255, cut to a byte; alpha unused.
std::string ColouredText(std::string_view message, const plat::Color& colour);

}  // namespace Tavorine
