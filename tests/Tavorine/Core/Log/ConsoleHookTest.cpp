// Levels, coloured console text and the console hook, from one thread and from many.
#include <atomic>
#include <set>
#include <thread>

#include <log4cxx/logger.h>

#include "LogFixture.h"
#include "Tavorine/Core/Log/ConsoleHook.h"
#include "Tavorine/Core/Log/LogLevels.h"

using plat::LogType;
using Tavorine::ConsoleHook;
using Tavorine::InPlexaLog;
using Tavorine::LogConfiguration;
using Tavorine::LogLevel;

namespace logtest {
namespace {

// Each row pins three separate results of one level: the gate the console filter is asked about,
// the channel shown on the console and the level name written by the library. Fatal shares all
// three with Error, so a fatal message is stored as ERROR and cannot be told apart by level in the
// file.
TEST(LogLevels, GateChannelAndLibraryLevel) {
  struct Case {
    LogLevel level;
    LogType gate, channel;
    const char* library;
  } cases[] = {
      {LogLevel::Debug, LogType::Log, LogType::Log, "DEBUG"},
      {LogLevel::Info, LogType::Log, LogType::Log, "INFO"},
      {LogLevel::Warn, LogType::Warning, LogType::Warning, "WARN"},
      {LogLevel::Error, LogType::Error, LogType::Error, "ERROR"},
      {LogLevel::Fatal, LogType::Error, LogType::Error, "ERROR"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Tavorine::RouteOf(c.level).gate, c.gate) << c.library;
    EXPECT_EQ(Tavorine::RouteOf(c.level).channel, c.channel) << c.library;
    EXPECT_EQ(Tavorine::LibraryLevelOf(c.level)->toString(), c.library);
  }
}

TEST(LogLevels, ColouredTextCutsEachChannelToAByte) {
  // The cut drops the fraction: 0.5 * 255 = 127.5 becomes 127, which is 7F, where rounding would
  // give 80. Alpha has no place in the text.
  EXPECT_EQ(Tavorine::ColouredText("hi", {1.0f, 0.5f, 0.0f, 1.0f}), "<b><color=#FF7F00>hi</color></b>\n");
  // Values next to a step: 0.999 * 255 = 254.7 gives FE, 0.0039 * 255 = 0.99 gives 00 and 0.004 *
  // 255 = 1.02 gives 01. Empty text still gets its tags and newline.
  EXPECT_EQ(Tavorine::ColouredText("", {0.999f, 0.0039f, 0.004f, 0.0f}), "<b><color=#FE0001></color></b>\n");
  // Out of range and NaN are clamped rather than converted as they are.
  EXPECT_EQ(Tavorine::ColouredText("x", {2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f}),
            "<b><color=#FF0000>x</color></b>\n");
}

using ConsoleHookTest = LogTest;

TEST_F(ConsoleHookTest, ConsoleTypesReachTheFileAtTheirLevelWithTheStackTrace) {
  ASSERT_EQ(LogConfiguration::Apply(RollingConfig()), "");
  auto logger = log4cxx::Logger::getLogger("Plexa");
  // Forward is called directly, without an installed hook. It joins message and stack with nothing
  // between them, so the newline that puts the trace on its own line comes from the stack text
  // itself; "hello" and "|stack" below end up on one line.
  ConsoleHook::Forward(*logger, "boom", "\n  at Game.Update()", LogType::Exception);
  ConsoleHook::Forward(*logger, "bad", "", LogType::Error);
  // An assert is stored as WARN, not as ERROR like the two types before it.
  ConsoleHook::Forward(*logger, "assert", "", LogType::Assert);
  ConsoleHook::Forward(*logger, "careful", "", LogType::Warning);
  ConsoleHook::Forward(*logger, "hello", "|stack", LogType::Log);
  ConsoleHook::Forward(*logger, "连接断开 انقطع", "", LogType::Log);  // UTF-8 whatever the locale
  LogConfiguration::Shutdown();
  EXPECT_EQ(FileLines(logDir / "journix.log"),
            (std::vector<std::string>{"ERROR [Plexa] boom", "  at Game.Update()", "ERROR [Plexa] bad",
                                      "WARN [Plexa] assert", "WARN [Plexa] careful", "INFO [Plexa] hello|stack",
                                      "INFO [Plexa] 连接断开 انقطع"}));
}

TEST_F(ConsoleHookTest, TheFilterGatesTheHookAndExceptionsAlwaysPass) {
  ASSERT_EQ(LogConfiguration::Apply(RollingConfig()), "");
  ConsoleHook hook;
  hook.Install(log4cxx::Logger::getLogger("Plexa"));
  // The filters are not ordered by their numbers. Exception lets one of the four messages through,
  // Warning three and Error two, which makes the six lines expected below.
  for (LogType f : {LogType::Exception, LogType::Warning, LogType::Error}) {
    plat::Console::SetFilter(f);
    plat::Console::Log(LogType::Log, "log");
    plat::Console::Log(LogType::Warning, "warning");
    plat::Console::Log(LogType::Error, "error");
    plat::Console::Log(LogType::Exception, "exception");
  }
  hook.Remove();
  // With the filter fully open, the absence of the next message can only come from the hook's
  // removal.
  plat::Console::SetFilter(LogType::Log);
  plat::Console::Log(LogType::Error, "after removal");
  LogConfiguration::Shutdown();
  const auto lines = FileLines(logDir / "journix.log");
  // An exception carries the stack of where it was logged.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(lines[1].starts_with("  at ")) << lines[1];
  EXPECT_EQ(WithoutTraces(lines),
            (std::vector<std::string>{"ERROR [Plexa] exception",                                   // filter 4
                                      "WARN [Plexa] warning", "ERROR [Plexa] error", "ERROR [Plexa] exception",  // 2
                                      "ERROR [Plexa] error", "ERROR [Plexa] exception"}));          // 0
}

TEST_F(ConsoleHookTest, InstallsOnce) {
  ASSERT_EQ(LogConfiguration::Apply(RollingConfig()), "");
  ConsoleHook hook;
  hook.Install(log4cxx::Logger::getLogger("Plexa"));
  // A second registration would copy the message twice and leave two equal lines in the file.
  hook.Install(log4cxx::Logger::getLogger("Plexa"));
  plat::Console::Info("once");
  hook.Remove();
  LogConfiguration::Shutdown();
  EXPECT_EQ(FileLines(logDir / "journix.log"), std::vector<std::string>{"INFO [Plexa] once"});
}

// While one thread writes to the console on the module's behalf, the messages of other threads
// still reach the files, each once; the module's own message is not copied by the hook.
TEST_F(ConsoleHookTest, NoMessageOfAnotherThreadIsLostWhileOneThreadIsInsideTheModule) {
  ASSERT_EQ(LogConfiguration::Apply(RollingConfig()), "");
  auto logger = log4cxx::Logger::getLogger("Plexa");
  ConsoleHook hook;
  hook.Install(logger);

  constexpr int kThreads = 8, kEach = 300;
  std::atomic<bool> stop{false};
  // A plain int is enough: the module thread alone changes it, and the test reads it after join.
  int own = 0;
  std::thread module([&] {
    // The module's write pattern: to the logger, then to the console with the flag set.
    while (!stop.load()) {
      logger->info("own " + std::to_string(own));
      // The flag is raised after the logger call and lasts to the end of the loop body, so it
      // covers the console write. It has to count for this thread alone; if it held for the whole
      // process, senders' messages arriving meanwhile would be skipped.
      InPlexaLog self;
      plat::Console::Info("own " + std::to_string(own));
      ++own;
    }
  });
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t)
    senders.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) plat::Console::Info("t" + std::to_string(t) + " m" + std::to_string(i));
    });
  // The senders finish before the module thread is told to stop, so its writes can overlap with
  // theirs throughout. The hook goes after both, or late messages would have nothing to copy them.
  for (auto& s : senders) s.join();
  stop = true;
  module.join();
  hook.Remove();
  LogConfiguration::Shutdown();

  // A multiset keeps duplicates, so a count of 1 rules out both a lost and a doubled message.
  std::multiset<std::string> lines;
  for (auto& l : FileLines(logDir / "journix.log")) lines.insert(l);
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEach; ++i)
      ASSERT_EQ(lines.count("INFO [Plexa] t" + std::to_string(t) + " m" + std::to_string(i)), 1u) << t << " " << i;
  for (int i = 0; i < own; ++i) ASSERT_EQ(lines.count("INFO [Plexa] own " + std::to_string(i)), 1u) << i;
  // The total, 2400 sender lines plus the module's own, rules out stray lines that the lookups
  // above would not notice.
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kEach + own));
}

}  // namespace
}  // namespace logtest
