/*
 * Maps the module's five levels to console types and log4cxx levels, and console types to log4cxx
 * levels. The remaining helpers find a logger, write to it and wrap a message in colour markup for
 * the console. In both switches over LogLevel, Error and Fatal break out to the final return, so
 * they give the same result.
 */
#include "Tavorine/Core/Log/LogLevels.h"

#include <log4cxx/logger.h>
#include "Platform/Base/Hex.h"

static_assert(LOG4CXX_LOGCHAR_IS_UTF8, "log4cxx must keep its text as UTF-8 std::string");

namespace Tavorine {

LevelRoute RouteOf(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
    case LogLevel::Info: return {plat::LogType::Log, plat::LogType::Log};
    case LogLevel::Warn: return {plat::LogType::Warning, plat::LogType::Warning};
    case LogLevel::Error:
    case LogLevel::Fatal: break;
  }
  return {plat::LogType::Error, plat::LogType::Error};
}

log4cxx::LevelPtr LibraryLevelOf(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return log4cxx::Level::getDebug();
    case LogLevel::Info: return log4cxx::Level::getInfo();
    case LogLevel::Warn: return log4cxx::Level::getWarn();
    case LogLevel::Error:
    case LogLevel::Fatal: break;
  }
  return log4cxx::Level::getError();
}

log4cxx::LevelPtr LibraryLevelOf(plat::LogType type) {
  switch (type) {
    case plat::LogType::Error:
    case plat::LogType::Exception: return log4cxx::Level::getError();
    case plat::LogType::Assert:
    case plat::LogType::Warning: return log4cxx::Level::getWarn();
    case plat::LogType::Log: break;
  }
  return log4cxx::Level::getInfo();
}

void WriteTo(const log4cxx::Logger& logger, const log4cxx::LevelPtr& level, std::string_view text) {
  // The level check has to be made here, because forcedLogLS writes without making one.
  if (logger.isEnabledFor(level))
    logger.forcedLogLS(level, log4cxx::LogString(text), log4cxx::spi::LocationInfo::getLocationUnavailable());
}

std::shared_ptr<log4cxx::Logger> LoggerNamed(std::string_view name) {
  return log4cxx::Logger::getLoggerLS(log4cxx::LogString(name));
}

namespace {

// Out-of-range and NaN channels are clamped first: converting them to a byte as they are is
// undefined.
unsigned ByteOf(float channel) {
  const float v = channel * 255.0f;
  // Written as a negated test so that NaN, which fails every comparison, also gives 0.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  // The cast truncates: a channel of 0.5 gives 127.5, so 127, which is written as 7F.
  return static_cast<unsigned>(v);
}

}  // namespace

std::string ColouredText(std::string_view message, const plat::Color& colour) {
  std::string out;
  // The markup adds 31 bytes (11 + 6 + 1 + 13), so the reserve covers the whole result.
  out.reserve(message.size() + 35);
  out += "<b><color=#";
  for (float c : {colour.r, colour.g, colour.b}) {
    plat::hex::AppendByte(out, static_cast<std::uint8_t>(ByteOf(c)), plat::hex::Case::Upper);
  }
  out += '>';
  out += message;
  out += "</color></b>\n";
  return out;
}

}  // namespace Tavorine
