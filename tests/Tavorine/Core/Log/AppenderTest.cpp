// The rolling appender the configuration names, and applying configurations to log4cxx.
#include <log4cxx/logger.h>

#include "LogFixture.h"
#include "Tavorine/Core/Log/LogLevels.h"

namespace fs = std::filesystem;
using Tavorine::LogConfiguration;
using Tavorine::PlexaRollingFileAppender;

namespace logtest {
namespace {

// UnderDirectory gives the resolved path, or nothing when the name leaves the folder. The
// comparison goes by whole path components: /var/cache/application.log starts with the same
// letters as /var/cache/app but is not inside it. An empty name and "." are refused too, since
// neither names a file below the folder.
TEST(PlexaRollingFileAppenderPath, StaysInsideTheLogFolder) {
  const fs::path dir = "/var/cache/app";
  struct Case {
    std::string name;
    std::optional<fs::path> want;
  } cases[] = {
      {"journix.log", dir / "journix.log"},
      {"logs/journix.log", dir / "logs/journix.log"},
      {"logs/../journix.log", dir / "journix.log"},
      {"journix.%i.log", dir / "journix.%i.log"},
      {"/var/cache/app/journix.log", dir / "journix.log"},  // already inside: activation twice
      {"../journix.log", std::nullopt},
      {"logs/../../journix.log", std::nullopt},
      {"/etc/journix.log", std::nullopt},
      {"/var/cache/application.log", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PlexaRollingFileAppender::UnderDirectory(dir, c.name), c.want) << c.name;
  // A trailing slash on the folder must not change the result.
  EXPECT_EQ(PlexaRollingFileAppender::UnderDirectory("/var/cache/app/", "a.log"), dir / "a.log");
}

using AppenderTest = LogTest;

// Thirteen lines make 286 bytes and fourteen make 308, so each full file holds 14 lines. Sixty
// lines fill four files and leave 4 in the active one: 156 to 159 there, 142 to 155 in
// journix.1.log, 128 to 141 in journix.2.log, and 100 to 127 are gone.
TEST_F(AppenderTest, WritesUnderTheLogFolderAndRollsBySize) {
  ConsoleRecorder console;
  ASSERT_EQ(LogConfiguration::Apply(RollingConfig("journix.log", "journix.%i.log", "300", 2)), "");
  EXPECT_TRUE(console.Has(plat::LogType::Log, "[logfilePath]:" + (logDir / "journix.log").string()));

  auto logger = log4cxx::Logger::getLogger("Plexa");
  for (int i = 0; i < 60; ++i) logger->info("line " + std::to_string(100 + i));  // 22 bytes each
  // The files are read only after the shut-down, when no appender is writing to them any more.
  LogConfiguration::Shutdown();

  // A file rolls once it holds 300 bytes; with two backups the oldest lines are gone.
  EXPECT_EQ(FileNames(logDir), (std::vector<std::string>{"journix.1.log", "journix.2.log", "journix.log"}));
  const auto active = FileLines(logDir / "journix.log");
  const auto first = FileLines(logDir / "journix.1.log");
  const auto second = FileLines(logDir / "journix.2.log");
  // These stop the test early, because back() and front() on an empty vector are undefined.
  ASSERT_FALSE(active.empty());
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(active.back(), "INFO [Plexa] line 159");
  // With 4 active lines this is 159 - 4 = 155; the next check takes off another 14 and gets 141.
  // Together they show that no line is lost or doubled at a rollover.
  EXPECT_EQ(first.back(), "INFO [Plexa] line " + std::to_string(159 - active.size()));
  EXPECT_EQ(second.back(), "INFO [Plexa] line " + std::to_string(159 - active.size() - first.size()));
  EXPECT_EQ(first.size(), 14u);  // the first line past 300 bytes goes to a new file
  EXPECT_EQ(second.size(), 14u);
  EXPECT_NE(second.front(), "INFO [Plexa] line 100");
}

// A refusal does not make Apply() fail: it still returns an empty string, and the error goes to
// the console. In the second row only the pattern leads outside, yet the active file is not
// created either.
TEST_F(AppenderTest, AFileOrPatternOutsideTheLogFolderIsRefused) {
  struct Case {
    std::string file, pattern;
  } cases[] = {{"../escaped.log", "journix.%i.log"}, {"journix.log", "../escaped.%i.log"},
               {(tmp / "escaped.log").string(), "journix.%i.log"}};
  for (const auto& c : cases) {
    ConsoleRecorder console;
    ASSERT_EQ(LogConfiguration::Apply(RollingConfig(c.file, c.pattern, "100", 2)), "");
    EXPECT_TRUE(console.HasPrefix(plat::LogType::Error, "[logfilePath]: refused")) << c.file << " " << c.pattern;
    auto logger = log4cxx::Logger::getLogger("Plexa");
    // Twenty lines are several times the 100-byte limit, so a rollover would have happened and
    // left escaped.1.log had the pattern been accepted.
    for (int i = 0; i < 20; ++i) logger->info("nothing to see here");
    LogConfiguration::Shutdown();
    EXPECT_FALSE(fs::exists(tmp / "escaped.log"));
    EXPECT_FALSE(fs::exists(tmp / "escaped.1.log"));
    EXPECT_TRUE(FileNames(logDir).empty()) << c.file;
  }
}

// An unknown class is not a reason to reject the document: Apply() returns an empty string and
// only that appender is dropped.
TEST_F(AppenderTest, AnUnknownAppenderClassIsAnErrorOnTheConsole) {
  ConsoleRecorder console;
  ASSERT_EQ(LogConfiguration::Apply(RollingConfig("journix.log", "journix.%i.log", "10MB", 3, "No.Such.Appender")), "");
  EXPECT_TRUE(console.Has(plat::LogType::Error,
                          "LogService: appender \"journix\" names the unknown class \"No.Such.Appender\"; it is left out"));
  // Empties the recorder, so that the check below sees only what the second Apply() reports.
  console.Clear();
  ASSERT_EQ(LogConfiguration::Apply(RollingConfig()), "");
  EXPECT_FALSE(console.HasPrefix(plat::LogType::Error, "LogService: appender"));
  LogConfiguration::Shutdown();
}

// A valid configuration is in force first. After all the bad documents the same logger must still
// write to the same file, which shows that a document is rejected before the running setup is
// touched.
TEST_F(AppenderTest, ABadDocumentIsReportedAndChangesNothing) {
  ASSERT_EQ(LogConfiguration::Apply(RollingConfig()), "");
  auto logger = log4cxx::Logger::getLogger("Plexa");
  logger->info("before");

  // The rows go from broken XML to a wrong root element to sheer size. The html row starts with a
  // byte order mark and must still be parsed as far as its root. The last one pads the body with 1
  // << 20 = 1048576 spaces.
  struct Case {
    std::string doc;
    const char* why;
  } cases[] = {
      {"", "not well-formed"},
      {"<log4j:configuration xmlns:log4j=\"x\"><appender name=", "not well-formed"},
      {"<configuration><root></configuration>", "not well-formed"},
      {"<log4j:configuration><root/></log4j:configuration>", "not well-formed"},  // undeclared prefix
      {"<journix><root/></journix>", "not <configuration>"},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><html/>", "not <configuration>"},
      {"<configuration>" + std::string(1 << 20, ' ') + "</configuration>", "a configuration may have"},
  };
  for (const auto& c : cases) {
    // Apply() returns the reason as text, empty on success; only a telling part of it is compared.
    const std::string why = LogConfiguration::Apply(c.doc);
    EXPECT_NE(why.find(c.why), std::string::npos) << c.doc << " -> " << why;
  }
  logger->info("after");
  LogConfiguration::Shutdown();
  EXPECT_EQ(FileLines(logDir / "journix.log"), (std::vector<std::string>{"INFO [Plexa] before", "INFO [Plexa] after"}));
  // No scratch copy of a configuration is left behind.
  EXPECT_EQ(FileNames(logDir), std::vector<std::string>{"journix.log"});
}

// The second Apply() must detach the first appender, or "two" would also reach a.log. The logger
// fetched at the start follows each change and need not be fetched again.
TEST_F(AppenderTest, ApplyingAgainReplacesTheAppendersAndLog4cxxRestartsAfterShutdown) {
  ASSERT_EQ(LogConfiguration::Apply(RollingConfig("a.log", "a.%i.log")), "");
  auto logger = log4cxx::Logger::getLogger("Plexa");
  logger->info("one");
  ASSERT_EQ(LogConfiguration::Apply(RollingConfig("b.log", "b.%i.log")), "");
  logger->info("two");
  LogConfiguration::Shutdown();
  logger->info("lost");  // no appender after shut-down
  ASSERT_EQ(LogConfiguration::Apply(RollingConfig("b.log", "b.%i.log")), "");
  log4cxx::Logger::getLogger("Plexa")->info("three");
  LogConfiguration::Shutdown();

  EXPECT_EQ(FileLines(logDir / "a.log"), std::vector<std::string>{"INFO [Plexa] one"});
  // Both lines are there because applying the configuration again appends to the existing b.log
  // instead of emptying it.
  EXPECT_EQ(FileLines(logDir / "b.log"), (std::vector<std::string>{"INFO [Plexa] two", "INFO [Plexa] three"}));
}

// There is no rolling policy here, only a size and a backup count, and the backup's number goes
// after the whole file name. Thirty lines of 14 or 15 bytes make 440 bytes, enough for several
// rollovers at 100, but just one backup is kept.
TEST_F(AppenderTest, TheSimpleRollingOptionsRollUnderTheLogFolderToo) {
  const std::string doc = R"(<?xml version="1.0"?>
<log4j:configuration xmlns:log4j="http://jakarta.apache.org/log4j/">
  <appender name="f" class="Tavorine.PlexaRollingFileAppender">
    <param name="File" value="simple.log"/>
    <param name="MaxFileSize" value="100"/>
    <param name="MaxBackupIndex" value="1"/>
    <layout class="org.apache.log4j.PatternLayout"><param name="ConversionPattern" value="%m%n"/></layout>
  </appender>
  <root><level value="info"/><appender-ref ref="f"/></root>
</log4j:configuration>)";
  ASSERT_EQ(LogConfiguration::Apply(doc), "");
  auto logger = log4cxx::Logger::getLogger("Plexa");
  for (int i = 0; i < 30; ++i) logger->info("simple line " + std::to_string(i));
  LogConfiguration::Shutdown();
  EXPECT_EQ(FileNames(logDir), (std::vector<std::string>{"simple.log", "simple.log.1"}));
}

// Whatever the appender's class, the files it names land under the log folder, not the working
// folder; one naming a file outside the folder is dropped.
TEST_F(AppenderTest, PlainLibraryAppendersWriteUnderTheLogFolderToo) {
  // A relative file name would normally be resolved against this folder, so it is checked for
  // stray files.
  const fs::path work = fs::current_path();
  for (const char* cls : {"org.apache.log4j.rolling.RollingFileAppender", "org.apache.log4j.FileAppender"}) {
    SCOPED_TRACE(cls);
    // Clears the file of the previous class, which would otherwise satisfy the check even if this
    // one wrote nothing.
    fs::remove_all(logDir);
    ASSERT_EQ(LogConfiguration::Apply(RollingConfig("plain.log", "plain.%i.log", "10MB", 3, cls)), "");
    log4cxx::Logger::getLogger("Plexa")->info("kept");
    LogConfiguration::Shutdown();
    EXPECT_EQ(FileLines(logDir / "plain.log"), std::vector<std::string>{"INFO [Plexa] kept"});
    EXPECT_FALSE(fs::exists(work / "plain.log"));
  }
  fs::remove_all(logDir);
  // The pattern stays inside the folder, so the file name alone causes the refusal. Apply() still
  // succeeds, and logging without that appender does no harm.
  ASSERT_EQ(LogConfiguration::Apply(RollingConfig("../escaped.log", "escaped.%i.log", "10MB", 3,
                                                  "org.apache.log4j.rolling.RollingFileAppender")),
            "");
  log4cxx::Logger::getLogger("Plexa")->info("dropped");
  LogConfiguration::Shutdown();
  EXPECT_FALSE(fs::exists(logDir.parent_path() / "escaped.log"));
  EXPECT_FALSE(fs::exists(work / "escaped.log"));
}

TEST_F(AppenderTest, TheSampleConfigurationWritesUnderTheLogFolder) {
  // Four levels up from this source's folder is the root of the tree, so the test needs the
  // sources at run time in the place they were compiled from.
  const fs::path sample = fs::path(__FILE__).parent_path() / "../../../../samples/content/journix.xml";
  ASSERT_TRUE(fs::exists(sample));
  ASSERT_EQ(LogConfiguration::Apply(testsupport::ReadFile(sample)), "");
  // Written at debug level and with non-ASCII text, so the sample has to let debug through and
  // keep the UTF-8 bytes intact.
  Tavorine::WriteTo(*Tavorine::LoggerNamed("Plexa"), log4cxx::Level::getDebug(), "中文 first line");
  Tavorine::WriteTo(*Tavorine::LoggerNamed("Net"), log4cxx::Level::getWarn(), "named");
  LogConfiguration::Shutdown();
  const auto lines = FileLines(logDir / "journix.log");
  ASSERT_EQ(lines.size(), 2u);
  // Only the end of each line is compared, leaving the text before it open. The level is padded to
  // five characters, hence the two spaces after WARN.
  EXPECT_TRUE(lines[0].ends_with("DEBUG Plexa - 中文 first line")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with("WARN  Net - named")) << lines[1];
}

}  // namespace
}  // namespace logtest
