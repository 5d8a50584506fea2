#pragma once
// Shared pieces of the logging tests: a console recorder, log4cxx configurations written for the
// tests, and reading back what landed in the log folder.
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Base/Console.h"
#include "Support/TempDir.h"
#include "Tavorine/Core/Log/LogConfiguration.h"
#include "Tavorine/Core/Log/PlexaRollingFileAppender.h"

namespace logtest {

struct Line {
  plat::LogType type;
  std::string text;
};

// Records every console message that passes the filter, from any thread.
class ConsoleRecorder {
 public:
  ConsoleRecorder() {
    id_ = plat::Console::AddHook([this](std::string_view m, std::string_view, plat::LogType t) {
      std::lock_guard lk(mu_);
      lines_.push_back({t, std::string(m)});
    });
  }
  ~ConsoleRecorder() { plat::Console::RemoveHook(id_); }
  ConsoleRecorder(const ConsoleRecorder&) = delete;
  ConsoleRecorder& operator=(const ConsoleRecorder&) = delete;

  std::vector<Line> Lines() const {
    std::lock_guard lk(mu_);
    return lines_;
  }
  bool Has(plat::LogType t, std::string_view text) const {
    std::lock_guard lk(mu_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.type == t && l.text == text; });
  }
  bool HasPrefix(plat::LogType t, std::string_view prefix) const {
    std::lock_guard lk(mu_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.type == t && l.text.starts_with(prefix); });
  }
  void Clear() {
    std::lock_guard lk(mu_);
    lines_.clear();
  }

 private:
  mutable std::mutex mu_;
  std::vector<Line> lines_;
  int id_ = 0;
};

// A configuration with one rolling appender of `appenderClass` on the root logger, at debug.
// The layout is "LEVEL [logger] message" per line.
inline std::string RollingConfig(const std::string& file = "journix.log", const std::string& pattern = "journix.%i.log",
                                 const std::string& maxSize = "10MB", int maxIndex = 3,
                                 const std::string& appenderClass = "Tavorine.PlexaRollingFileAppender") {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<log4j:configuration xmlns:log4j="http://jakarta.apache.org/log4j/">
  <appender name="journix" class=")" +
         appenderClass + R"(">
    <param name="File" value=")" +
         file + R"("/>
    <param name="Append" value="true"/>
    <rollingPolicy class="org.apache.log4j.rolling.FixedWindowRollingPolicy">
      <param name="FileNamePattern" value=")" +
         pattern + R"("/>
      <param name="MinIndex" value="1"/>
      <param name="MaxIndex" value=")" +
         std::to_string(maxIndex) + R"("/>
    </rollingPolicy>
    <triggeringPolicy class="org.apache.log4j.rolling.SizeBasedTriggeringPolicy">
      <param name="MaxFileSize" value=")" +
         maxSize + R"("/>
    </triggeringPolicy>
    <layout class="org.apache.log4j.PatternLayout">
      <param name="ConversionPattern" value="%p [%c] %m%n"/>
    </layout>
  </appender>
  <root>
    <level value="debug"/>
    <appender-ref ref="journix"/>
  </root>
</log4j:configuration>
)";
}

// The lines without the stack-trace lines ("  at ...") that follow an exception's line.
inline std::vector<std::string> WithoutTraces(std::vector<std::string> lines) {
  std::erase_if(lines, [](const std::string& l) { return l.starts_with("  at "); });
  return lines;
}

// Lines of one file; none when it is missing.
inline std::vector<std::string> FileLines(const std::filesystem::path& p) {
  std::vector<std::string> out;
  if (!std::filesystem::exists(p)) return out;
  std::string all = testsupport::ReadFile(p);
  std::size_t at = 0;
  while (at < all.size()) {
    std::size_t nl = all.find('\n', at);
    if (nl == std::string::npos) nl = all.size();
    out.push_back(all.substr(at, nl - at));
    at = nl + 1;
  }
  return out;
}

// The names of the files in `dir`, sorted.
inline std::vector<std::string> FileNames(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  if (!std::filesystem::exists(dir)) return out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Every test starts with log4cxx unconfigured and the console passing everything, quietly.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Console::SetEcho(false);
    plat::Console::SetFilter(plat::LogType::Log);
    Tavorine::PlexaRollingFileAppender::SetLogDirectory(logDir);
  }
  void TearDown() override {
    Tavorine::LogConfiguration::Shutdown();
    Tavorine::PlexaRollingFileAppender::SetLogDirectory({});
    plat::Console::SetFilter(plat::LogType::Log);
  }

  testsupport::TempDir tmp;
  std::filesystem::path logDir = tmp / "cache";
};

}  // namespace logtest
