// The logging module end to end: a scrambled "journix.xml" in a content folder, log files in the
// cache folder, the framework's main-thread completion.
#include <chrono>
#include <cstdint>
#include <span>
#include <thread>

#include "LogFixture.h"
#include "Platform/App/Application.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Prefs/MemoryPreferenceStore.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Platform/Web/Web.h"
#include "Tavorine/Core/Crypto/FileScrambler.h"
#include "Tavorine/Core/Log/LogService.h"
#include "Tavorine/Core/Plugin/ModuleKey.h"
#include "Tavorine/Core/Plugin/PluginManager.h"
#include "Tavorine/Core/Version/VersionUtil.h"

namespace fs = std::filesystem;
using plat::LogType;
using Tavorine::LogService;

namespace logtest {
namespace {

// Runs the real service against a temporary folder tree. Loading finishes through the main-thread
// queue, which nothing drains by itself here, so a test must pump it to see a result.
class LogServiceTest : public LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    plat::MainThread::Bind();
    plat::AppSettings s;
    s.contentPath = (tmp / "content").string();
    // The cache path equals the folder the base fixture gave the appender, so files land in logDir
    // whichever of the two settings is used.
    s.cachePath = logDir.string();
    s.persistentDataPath = (tmp / "data").string();
    // The version is also a folder name in the hotfix path, data/1.2.3/<number>.
    s.version = "1.2.3";
    plat::Application::Configure(s);
    plat::PlayerPrefs::SetStore(std::make_shared<plat::MemoryPreferenceStore>());
    fs::create_directories(tmp / "content");
  }
  void TearDown() override {
    // The service goes first, while the web layer and the main-thread queue it loads through still
    // exist. The base class comes last and shuts log4cxx down after everything that could log.
    service.reset();
    plat::Web::Shutdown();
    plat::MainThread::Clear();
    if (auto m = Tavorine::PluginManager::Current()) m->Shut();
    plat::PlayerPrefs::SetStore(nullptr);
    plat::Application::Reset();
    LogTest::TearDown();
  }

  // Writes the configuration into the content folder, scrambled as the content build does.
  void WriteConfig(std::string xml, const fs::path& folder = {}) {
    // Encrypt works in place, which is why xml is taken by value: the caller's string stays
    // readable.
    Tavorine::FileScrambler::Encrypt(std::span(reinterpret_cast<std::uint8_t*>(xml.data()), xml.size()));
    testsupport::WriteFile((folder.empty() ? tmp / "content" : folder) / "journix.xml", xml);
  }

  // Init, then frames until the module completes.
  void Start() {
    // A test may call this more than once. The old service is replaced, but completions keeps
    // adding up unless the test resets it.
    service = std::make_shared<LogService>();
    // Registered before Init, so even a completion raised during Init would be counted.
    service->WaitInitAsync([this] { ++completions; });
    service->Init();
    Pump([&] { return service->Initialized(); });
    // A failed ASSERT leaves this helper only; the calling test carries on.
    ASSERT_TRUE(service->Initialized());
  }

  // Drains the queue on the calling thread until done() holds, for at most 5000 turns of at least
  // 1 ms, so about five seconds or more. It gives up silently, so the caller has to check the
  // condition afterwards. When done() holds at the start, nothing is drained.
  template <class F>
  static void Pump(F done) {
    for (int i = 0; i < 5000 && !done(); ++i) {
      plat::MainThread::Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Reads the file afresh on each call, also while the appender still has it open.
  std::vector<std::string> Log() const { return FileLines(logDir / "journix.log"); }
  std::string ConfigPath() const { return (tmp / "content" / "journix.xml").string(); }

  // Constructed before SetUp and destroyed after TearDown, so it also hears start-up and shutdown.
  // It sees just what passes the filter, so a closed filter leaves it empty.
  ConsoleRecorder console;
  std::shared_ptr<LogService> service;
  int completions = 0;
};

TEST_F(LogServiceTest, LoadsTheScrambledConfigurationThenCompletesAndHooksTheConsole) {
  WriteConfig(RollingConfig());
  Start();
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(service->ConfigLoaded());
  EXPECT_TRUE(service->Hooked());
  EXPECT_TRUE(console.Has(LogType::Log, "JournixPath:" + logDir.string()));
  // Matched by prefix because more text may follow on that line.
  EXPECT_TRUE(console.HasPrefix(LogType::Log, "load file " + ConfigPath() + " successed! "));
  EXPECT_TRUE(console.Has(LogType::Log, "[logfilePath]:" + (logDir / "journix.log").string()));

  service->Info("from the module");
  plat::Console::Info("from the console");
  service->Shut();
  // Own messages once (through the logger, not again through the hook); the console's too.
  EXPECT_EQ(Log(), (std::vector<std::string>{"INFO [Plexa] from the module", "INFO [Plexa] from the console"}));
  // Shut does not take back the initialized state. The exact list above also shows that the
  // start-up lines seen on the console did not go to the file.
  EXPECT_TRUE(service->Initialized());
}

TEST_F(LogServiceTest, AHotfixCopyOfTheConfigurationWins) {
  WriteConfig(RollingConfig("packaged.log", "packaged.%i.log"));
  // The folder is built from the persistent data path, the version 1.2.3 and the hotfix number 5.
  // Each configuration names its own log file, so the file that appears tells which one was
  // applied.
  WriteConfig(RollingConfig("hotfix.log", "hotfix.%i.log"), tmp / "data/1.2.3/5");
  // Must come before Start, which is where the configuration is looked up and loaded.
  Tavorine::VersionUtil::SetHotfixNumber(5);
  Start();
  EXPECT_TRUE(service->ConfigLoaded());
  EXPECT_TRUE(fs::exists(logDir / "hotfix.log"));
  EXPECT_FALSE(fs::exists(logDir / "packaged.log"));
}

// For each console filter, what each of the 20 writing operations leaves on the console and in
// the file.
TEST_F(LogServiceTest, TheConsoleFilterGatesEveryWritingOperation) {
  WriteConfig(RollingConfig());
  Start();
  const plat::Color orange{1.0f, 0.5f, 0.0f, 1.0f};
  using Op = std::function<void(LogService&)>;
  // One row for each level: gate decides whether the call writes at all, channel is the type seen
  // on the console, and file is the level name in the log line.
  struct Level {
    const char* name;
    LogType gate;
    LogType channel;
    const char* file;
    std::vector<Op> ops;
  };
  // The four operations keep one order in each row: plain, named logger, coloured, named and
  // coloured. The index into ops also picks the entry in loggers and shown, so a reordering has to
  // be made in all of them.
  const std::vector<Level> levels = {
      {"debug", LogType::Log, LogType::Log, "DEBUG",
       {[](LogService& s) { s.Debug("m"); }, [](LogService& s) { s.Debug("m", "Named"); },
        [&](LogService& s) { s.Debug("m", orange); }, [&](LogService& s) { s.Debug("m", "Named", orange); }}},
      {"info", LogType::Log, LogType::Log, "INFO",
       {[](LogService& s) { s.Info("m"); }, [](LogService& s) { s.Info("m", "Named"); },
        [&](LogService& s) { s.Info("m", orange); }, [&](LogService& s) { s.Info("m", "Named", orange); }}},
      {"warn", LogType::Warning, LogType::Warning, "WARN",
       {[](LogService& s) { s.Warn("m"); }, [](LogService& s) { s.Warn("m", "Named"); },
        [&](LogService& s) { s.Warn("m", orange); }, [&](LogService& s) { s.Warn("m", "Named", orange); }}},
      {"error", LogType::Error, LogType::Error, "ERROR",
       {[](LogService& s) { s.Error("m"); }, [](LogService& s) { s.Error("m", "Named"); },
        [&](LogService& s) { s.Error("m", orange); }, [&](LogService& s) { s.Error("m", "Named", orange); }}},
      {"fatal", LogType::Error, LogType::Error, "ERROR",
       {[](LogService& s) { s.Fatal("m"); }, [](LogService& s) { s.Fatal("m", "Named"); },
        [&](LogService& s) { s.Fatal("m", orange); }, [&](LogService& s) { s.Fatal("m", "Named", orange); }}},
  };
  const std::vector<std::string> loggers = {"Plexa", "Named", "Plexa", "Named"};
  // Colour tags belong to the console text; the file gets the bare "m" in all four cases.
  const std::vector<std::string> shown = {"m", "m", "<b><color=#FF7F00>m</color></b>\n",
                                          "<b><color=#FF7F00>m</color></b>\n"};

  for (LogType filter : {LogType::Exception, LogType::Log, LogType::Warning, LogType::Error}) {
    plat::Console::SetFilter(filter);
    for (const auto& level : levels) {
      // Asked while the tested filter is in force. The inner loop opens the filter for a moment
      // but sets it back before each operation, so the next level is judged under the right one
      // too.
      const bool passes = plat::Console::Passes(level.gate);
      for (std::size_t i = 0; i < level.ops.size(); ++i) {
        plat::Console::SetFilter(LogType::Log);
        // Taken anew for each operation, so one wrong write does not shift the checks of those
        // after it.
        const std::size_t before = Log().size();
        console.Clear();
        plat::Console::SetFilter(filter);
        level.ops[i](*service);
        const auto lines = console.Lines();
        const auto file = Log();
        SCOPED_TRACE(std::string(level.name) + " op " + std::to_string(i) + " filter " +
                     std::to_string(static_cast<int>(filter)));
        // A closed gate stops the file as well as the console, although log4cxx itself is
        // configured at debug.
        if (!passes) {
          EXPECT_TRUE(lines.empty());
          EXPECT_EQ(file.size(), before);
          continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].type, level.channel);
        EXPECT_EQ(lines[0].text, shown[i]);
        // Exactly one new line means the hook did not copy the module's own console message. The
        // file is read while the service runs, so the line has to be there as soon as the call
        // returns.
        ASSERT_EQ(file.size(), before + 1);
        EXPECT_EQ(file.back(), std::string(level.file) + " [" + loggers[i] + "] m");
      }
    }
  }
  // Filter 4 passes none of them, 3 all, 2 warn and up, 0 error and fatal: 0 + 20 + 12 + 8.
  plat::Console::SetFilter(LogType::Log);
  EXPECT_EQ(Log().size(), 40u);
}

TEST_F(LogServiceTest, WithTheDefaultFilterOnlyExceptionsReachTheFiles) {
  WriteConfig(RollingConfig());
  Start();
  // The fixture opens the filter, so the test narrows it, and does so after Start to let loading
  // run as usual.
  plat::Console::SetFilter(LogType::Exception);
  service->Error("no");
  plat::Console::Error("no");
  plat::Console::Warning("no");
  plat::Console::Exception("NullReference");
  service->Shut();
  EXPECT_EQ(WithoutTraces(Log()), std::vector<std::string>{"ERROR [Plexa] NullReference"});
}

TEST_F(LogServiceTest, AMissingConfigurationCompletesWithConsoleOutputOnly) {
  // Nothing was written to the content folder, so the load fails, yet initialization still
  // completes.
  Start();
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(service->ConfigLoaded());
  EXPECT_FALSE(service->Hooked());
  EXPECT_TRUE(console.Has(LogType::Warning, "load file " + ConfigPath() + " failure!"));
  console.Clear();
  service->Info("still shown");
  service->Warn("also shown", "Named");
  // Without a configuration no hook is installed, so this message has no way into a file.
  plat::Console::Info("not hooked");
  EXPECT_TRUE(console.Has(LogType::Log, "still shown"));
  EXPECT_TRUE(console.Has(LogType::Warning, "also shown"));
  service->Shut();
  // FileNames also returns nothing for a folder that does not exist, so this holds whether or not
  // the folder was made.
  EXPECT_TRUE(FileNames(logDir).empty());
}

TEST_F(LogServiceTest, ABadConfigurationIsReportedAndTheModuleStillCompletes) {
  // Three kinds of bad input: an empty file, XML that breaks off, and well-formed XML with a
  // foreign root. The first counts as a failed load and gives a warning; the other two load but
  // fail to parse and give an error.
  for (std::string doc : {std::string(), std::string("<log4j:configuration><appender"), std::string("<x/>")}) {
    SCOPED_TRACE(doc);
    console.Clear();
    if (doc.empty())
      testsupport::WriteFile(tmp / "content" / "journix.xml", "");  // empty reads as no bytes
    else
      WriteConfig(doc);
    // Each round starts a new service on the same counter, so without the reset the second round
    // would see 2.
    completions = 0;
    Start();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(service->ConfigLoaded());
    EXPECT_FALSE(service->Hooked());
    if (doc.empty())
      EXPECT_TRUE(console.Has(LogType::Warning, "load file " + ConfigPath() + " failure!"));
    else
      EXPECT_TRUE(console.HasPrefix(LogType::Error, "parse file " + ConfigPath() + " failure! "));
    service->Error("shown anyway");
    EXPECT_TRUE(console.Has(LogType::Error, "shown anyway"));
    service->Shut();
    EXPECT_TRUE(FileNames(logDir).empty());
  }
}

TEST_F(LogServiceTest, SetLogDirReloadsWithoutASecondHookOrCompletion) {
  WriteConfig(RollingConfig("first.log", "first.%i.log"));
  Start();
  // The reload reads the file again: a changed file shows that it did.
  WriteConfig(RollingConfig("second.log", "second.%i.log"));
  // The argument does not move the files here: second.log appears in logDir, and the named folder
  // is not created.
  service->SetLogDir("/somewhere/else");
  // The service is already initialized, so the new log file is the sign that the reload has been
  // applied.
  Pump([&] { return fs::exists(logDir / "second.log"); });
  EXPECT_EQ(completions, 1);
  plat::Console::Info("after reload");
  service->Info("own after reload");
  service->Shut();
  // The first file saw the reload's own console lines, nothing after it.
  const auto first = FileLines(logDir / "first.log");
  EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](auto& l) { return l.starts_with("INFO [Plexa] LoadFileAsync:"); }));
  EXPECT_TRUE(std::none_of(first.begin(), first.end(), [](auto& l) { return l.find("after reload") != l.npos; }));
  // A second hook would show "after reload" twice.
  EXPECT_EQ(FileLines(logDir / "second.log"),
            (std::vector<std::string>{"INFO [Plexa] after reload", "INFO [Plexa] own after reload"}));
  EXPECT_FALSE(fs::exists("/somewhere/else"));
}

TEST_F(LogServiceTest, SetLogDirBeforeTheConfigurationLoadedOnlySetsTheFolder) {
  Start();  // no configuration
  service->SetLogDir("ignored");
  // No reload is expected, so there is no file to wait for; draining until the queue is empty
  // gives an unwanted one a chance to show.
  Pump([] { return plat::MainThread::Pending() == 0; });
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(service->ConfigLoaded());
  EXPECT_EQ(Tavorine::PlexaRollingFileAppender::LogDirectory(), logDir);
}

TEST_F(LogServiceTest, ShutFlushesAndUnhooksAndANewModuleStartsAgain) {
  WriteConfig(RollingConfig());
  Start();
  for (int i = 0; i < 100; ++i) service->Debug("line " + std::to_string(i));
  service->Shut();
  EXPECT_FALSE(service->Hooked());
  plat::Console::Info("after shut");
  // The module's own late lines (a game-rules module logging from its Shut) reach the console only.
  service->Info("late line");
  EXPECT_TRUE(console.Has(LogType::Log, "late line"));
  // Neither the console message nor the late line was added to the 100 debug lines, numbered 0 to
  // 99.
  EXPECT_EQ(Log().size(), 100u);
  EXPECT_EQ(Log().back(), "DEBUG [Plexa] line 99");

  // A restart builds a new framework, whose logging module configures log4cxx again.
  service.reset();
  Start();
  service->Info("restarted");
  service->Shut();
  EXPECT_EQ(Log().back(), "INFO [Plexa] restarted");
  // The configuration sets Append to true, so the restarted module continues the same file: 100 +
  // 1 lines.
  EXPECT_EQ(Log().size(), 101u);
}

TEST_F(LogServiceTest, AConfigurationArrivingAfterShutIsDropped) {
  WriteConfig(RollingConfig());
  service = std::make_shared<LogService>();
  service->WaitInitAsync([this] { ++completions; });
  service->Init();
  // Start is not used because it would pump until completion. No frame is drained between Init and
  // Shut, so the result can only be delivered to a module that is already shut.
  service->Shut();
  // One transfer thread: once a later load of the same file is back, the module's is too.
  bool later = false;
  plat::Web::Get(ConfigPath(), [&](const plat::WebResult&) { later = true; });
  Pump([&] { return later; });
  ASSERT_TRUE(later);
  plat::MainThread::Drain();
  // A dropped load does not count as completion, unlike a failed one, which does complete.
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(service->ConfigLoaded());
  EXPECT_FALSE(service->Hooked());
  plat::Console::Info("nothing");
  // Applying the configuration would have created journix.log, so an empty folder shows that it
  // was not applied.
  EXPECT_TRUE(FileNames(logDir).empty());
}

TEST_F(LogServiceTest, ConsoleMessagesFromOtherThreadsReachTheFileWhileTheModuleWrites) {
  WriteConfig(RollingConfig());
  Start();
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t)
    senders.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) plat::Console::Warning("worker " + std::to_string(t) + "/" + std::to_string(i));
    });
  // The test thread writes through the service while the workers use the console, so the module's
  // own-message mark is set again and again while foreign messages arrive.
  for (int i = 0; i < kEach; ++i) service->Info("main " + std::to_string(i));
  // Joined before Shut, which removes the hook; a worker still sending after that would lose
  // lines.
  for (auto& s : senders) s.join();
  service->Shut();
  const auto lines = Log();
  // 4 * 200 worker lines plus 200 of the module's own make 1000; own lines copied by the hook
  // would push the total higher.
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kEach + kEach));
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "WARN [Plexa] worker " + std::to_string(t) + "/" + std::to_string(kEach - 1)), 1);
}

TEST_F(LogServiceTest, IsCreatableByItsClassNameAndKeyedByItsInterface) {
  const plat::Type* t = plat::TypeRegistry::Get().Find("Tavorine.LogService");
  ASSERT_NE(t, nullptr);
  auto obj = t->CreateObject();
  // The cast gives null if the object created by name does not implement the interface.
  EXPECT_NE(std::dynamic_pointer_cast<Tavorine::ILogService>(obj), nullptr);
  // The key carries the interface's name, not that of the class, so code that knows just the
  // interface can form it.
  EXPECT_EQ(Tavorine::ModuleKey<Tavorine::ILogService>(), "Tavorine.ILogService");
}

}  // namespace
}  // namespace logtest
