/*
 * Sends each message to the logging service or, while there is none, to the platform console; the
 * service is looked up on every call, so its registration takes effect from the next line logged.
 */
#include "Tavorine/Services/Assets/AssetLog.h"

#include "Platform/Base/Console.h"
#include "Platform/Math/Color.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/ILogService.h"

namespace Tavorine::assetlog {

void Info(std::string_view message) {
  if (auto log = CoreUtils::logService()) return log->Info(message);
  plat::Console::Info(message);
}

void InfoGreen(std::string_view message) {
  if (auto log = CoreUtils::logService()) return log->Info(message, plat::Color::green);
  plat::Console::Log(plat::LogType::Log, message, "00FF00");
}

void Error(std::string_view message) {
  if (auto log = CoreUtils::logService()) return log->Error(message);
  plat::Console::Error(message);
}

}  // namespace Tavorine::assetlog
