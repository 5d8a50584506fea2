// The logging module as the game-rules module calls it by name (Tavorine.ILogService): each level
// with the message alone, with a logger name, with a console colour, and with both.
#include "Platform/Math/Color.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Core/Interfaces/ILogService.h"

namespace Tavorine {
namespace {

using Level = void (ILogService::*)(std::string_view);
using LevelNamed = void (ILogService::*)(std::string_view, std::string_view);
using LevelColoured = void (ILogService::*)(std::string_view, const plat::Color&);
using LevelBoth = void (ILogService::*)(std::string_view, std::string_view, const plat::Color&);

void AddLevel(plat::TypeBuilder<ILogService>& t, const char* name, Level plain, LevelNamed named,
              LevelColoured coloured, LevelBoth both) {
  t.MethodFn(name, [plain](ILogService& s, const std::string& m) { (s.*plain)(m); }).Names({"message"});
  t.MethodFn(name, [coloured](ILogService& s, const std::string& m, const plat::Color& c) { (s.*coloured)(m, c); })
      .Names({"message", "color"});
  t.MethodFn(name, [named](ILogService& s, const std::string& m, const std::string& logger) { (s.*named)(m, logger); })
      .Names({"message", "loggerName"});
  t.MethodFn(name, [both](ILogService& s, const std::string& m, const std::string& logger, const plat::Color& c) {
     (s.*both)(m, logger, c);
   }).Names({"message", "loggerName", "color"});
}

}  // namespace

PLAT_EXTEND(ILogService, LogByName, t) {
  t.Implements<IModule>();  // so the lifecycle members are found by this interface's name too
  AddLevel(t, "Debug", &ILogService::Debug, &ILogService::Debug, &ILogService::Debug, &ILogService::Debug);
  AddLevel(t, "Info", &ILogService::Info, &ILogService::Info, &ILogService::Info, &ILogService::Info);
  AddLevel(t, "Warn", &ILogService::Warn, &ILogService::Warn, &ILogService::Warn, &ILogService::Warn);
  AddLevel(t, "Error", &ILogService::Error, &ILogService::Error, &ILogService::Error, &ILogService::Error);
  AddLevel(t, "Fatal", &ILogService::Fatal, &ILogService::Fatal, &ILogService::Fatal, &ILogService::Fatal);
  t.MethodFn("SetLogDir", [](ILogService& s, const std::string& dir) { s.SetLogDir(dir); }).Names({"logDir"});
}

// Called from the registration of CoreUtils, so this file is linked wherever the core is.
bool LogByNameLinked() { return platExtended_LogByName; }

}  // namespace Tavorine
