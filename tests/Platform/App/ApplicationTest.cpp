/*
 * Checks the process-wide Application facade: which folders and values it reports, and how a
 * settings struct, a settings file or the command line changes them. Settings are static, so the
 * fixture resets them around each test, and loops over cases reset them again. The folder tests
 * also change environment variables, which a scoped helper puts back. Settings are applied first
 * and read afterwards, because reading a data or cache path creates that folder. Failed loads must
 * throw and leave the defaults in place, which the tests see by the version staying "1.0.0".
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Platform/App/Application.h"
#include "Platform/App/DeviceId.h"
#include "Platform/Base/Console.h"
#include "Support/TempDir.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Saves and restores one environment variable.
class EnvVar {
 public:
  // An empty optional unsets the variable for the scope. Only the pointer to the name is kept, so
  // the name must outlive this object, as the literals used here do.
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied into a string before Set runs, because setenv may invalidate the
    // pointer that getenv returned.
    if (const char* v = std::getenv(name)) old_ = v;
    Set(value);
  }
  // Runs on every way out of the scope, including a failed ASSERT. A variable that did not exist
  // before is unset again, not left as an empty string.
  ~EnvVar() { Set(old_); }

 private:
  void Set(const std::optional<std::string>& v) {
    // The final 1 lets setenv replace an existing value; with 0 the test's value would be ignored
    // wherever the variable is already set.
    if (v) setenv(name_, v->c_str(), 1);
    else unsetenv(name_);
  }
  const char* name_;
  std::optional<std::string> old_;
};

// Console echo is off during a test because several tests cause errors on purpose; TearDown turns
// it on again.
struct AppTest : ::testing::Test {
  void SetUp() override {
    Console::SetEcho(false);
    Application::Reset();
  }
  void TearDown() override {
    Application::Reset();
    Console::SetEcho(true);
  }
  // As a member it is destroyed after TearDown, so settings that point into this folder are
  // dropped first.
  testsupport::TempDir tmp;
};

}  // namespace

TEST_F(AppTest, DefaultFoldersFollowXdgAndIdentifierAndAreCreatedOnFirstRead) {
  struct Case {
    std::optional<std::string> xdgData, xdgCache;
    std::string wantData, wantCache;  // relative to tmp
  } cases[] = {
      {"XD", "XC", "XD/com.morlask.ostrelmandavine", "XC/com.morlask.ostrelmandavine"},
      {std::nullopt, std::nullopt, "home/.local/share/com.morlask.ostrelmandavine",
       "home/.cache/com.morlask.ostrelmandavine"},
      // relative XDG values are ignored
      {"relative/dir", "", "home/.local/share/com.morlask.ostrelmandavine",
       "home/.cache/com.morlask.ostrelmandavine"},
  };
  for (const auto& c : cases) {
    // Turns a case value into what the variable gets: "XD" becomes a full path under the temporary
    // folder, while "relative/dir", an empty string and an unset value pass through unchanged to
    // test the fallback to HOME.
    auto abs = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
      if (!v || v->empty() || v->front() != 'X') return v;
      return (tmp / *v).string();
    };
    // The second and third cases expect the same folders, so leftovers must go or the check that
    // nothing exists yet would fail.
    for (const char* d : {"home", "XD", "XC"}) fs::remove_all(tmp / d);
    EnvVar home("HOME", (tmp / "home").string());
    EnvVar xd("XDG_DATA_HOME", abs(c.xdgData));
    EnvVar xc("XDG_CACHE_HOME", abs(c.xdgCache));
    // Must follow the environment changes, so that the paths are worked out from this case's
    // variables and not kept from the case before.
    Application::Reset();
    const fs::path data = tmp / c.wantData, cache = tmp / c.wantCache;
    // Checked after Reset and before the first read, which pins down that the read is what creates
    // the folder.
    EXPECT_FALSE(fs::exists(data));
    EXPECT_EQ(Application::persistentDataPath(), data.string());
    EXPECT_EQ(Application::temporaryCachePath(), cache.string());
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_TRUE(fs::is_directory(cache));
    // The mask keeps only the nine read, write and execute bits. The result must be 0700: full
    // access for the owner and none for group or others.
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
  }

  // The identifier names the default folders.
  EnvVar xd("XDG_DATA_HOME", (tmp / "XD").string());
  AppSettings s;
  s.identifier = "org.example.other";
  Application::Configure(s);
  EXPECT_EQ(Application::persistentDataPath(), (tmp / "XD/org.example.other").string());
}

TEST_F(AppTest, ConfiguredValuesAreReportedAndContentFolderIsNotCreated) {
  AppSettings s;
  s.contentPath = (tmp / "content").string();
  // Neither "p" nor "p/q" exists, so reading this path has to create the parents as well.
  s.persistentDataPath = (tmp / "p/q").string();
  s.cachePath = (tmp / "c").string();
  s.packagePath = (tmp / "app.apk").string();
  s.version = "1.2.3";
  s.identifier = "a.b";
  s.deviceId = "dev-1";
  s.platform = "Android";
  s.editor = true;
  s.screenWidth = 720;
  s.screenHeight = 1280;
  s.dpi = 320;
  Application::Configure(s);
  EXPECT_EQ(Application::streamingAssetsPath(), s.contentPath);
  EXPECT_FALSE(fs::exists(s.contentPath));
  EXPECT_EQ(Application::persistentDataPath(), s.persistentDataPath);
  EXPECT_TRUE(fs::is_directory(s.persistentDataPath));
  EXPECT_EQ(Application::temporaryCachePath(), s.cachePath);
  EXPECT_EQ(Application::packagePath(), s.packagePath);
  EXPECT_EQ(Application::version(), "1.2.3");
  EXPECT_EQ(Application::identifier(), "a.b");
  EXPECT_EQ(Application::deviceUniqueIdentifier(), "dev-1");
  EXPECT_EQ(Application::platform(), "Android");
  EXPECT_TRUE(Application::isEditor());
  EXPECT_EQ(Application::screenWidth(), 720);
  EXPECT_EQ(Application::screenHeight(), 1280);
  EXPECT_EQ(Application::dpi(), 320.0f);

  Application::Reset();
  EXPECT_EQ(Application::version(), "1.0.0");
  EXPECT_EQ(Application::platform(), "LinuxPlayer");
  EXPECT_FALSE(Application::isEditor());
  // Only the last part is compared, which leaves the parent of the default content folder open.
  EXPECT_EQ(fs::path(Application::streamingAssetsPath()).filename(), "content");
}

TEST_F(AppTest, FolderThatCannotBeCreatedIsLoggedOnce) {
  // A regular file stands where a parent folder is needed. Unlike missing permissions, this makes
  // creation fail for root too.
  testsupport::WriteFile(tmp / "file", "x");
  AppSettings s;
  s.persistentDataPath = (tmp / "file/sub").string();
  Application::Configure(s);
  std::vector<std::string> errors;
  const int hook = Console::AddHook([&](std::string_view m, std::string_view, LogType t) {
    if (t == LogType::Error) errors.emplace_back(m);
  });
  // The configured path is returned even though its folder could not be made. The second read must
  // not log the error again.
  EXPECT_EQ(Application::persistentDataPath(), s.persistentDataPath);
  EXPECT_EQ(Application::persistentDataPath(), s.persistentDataPath);
  // The hook captures `errors` by reference, so it has to be removed before that vector goes out
  // of scope.
  Console::RemoveHook(hook);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("cannot create folder"), std::string::npos);
}

TEST_F(AppTest, SettingsFileAppliesEveryKeyWithPathsFromItsFolder) {
  // The text mixes what the parser must accept: a comment, a blank line, an equals sign with and
  // without spaces, a Windows line ending and a repeated key.
  testsupport::WriteFile(tmp / "cfg/app.settings",
                         "# sample\n"
                         "\n"
                         "content = ../content\n"
                         "data=/abs/data\n"
                         "cache = cache\r\n"
                         "package = pkg.zip\n"
                         "app-version = 2.0.1\n"
                         "identifier = x.y\n"
                         "device-id = abc\n"
                         "platform = WindowsEditor\n"
                         "editor = 1\n"
                         "screen-width = 800\n"
                         "screen-height = 600\n"
                         "dpi = 160.5\n"
                         "app-version = 2.0.2\n");
  Application::LoadSettingsFile(tmp / "cfg/app.settings");
  const AppSettings s = Application::Settings();
  // Relative paths start at the settings file's folder and are normalised: "../content" seen from
  // "cfg" is "content" beside it. An absolute path, as for data below, is kept as written.
  EXPECT_EQ(s.contentPath, (tmp / "content").string());
  EXPECT_EQ(s.persistentDataPath, "/abs/data");
  EXPECT_EQ(s.cachePath, (tmp / "cfg/cache").string());
  EXPECT_EQ(s.packagePath, (tmp / "cfg/pkg.zip").string());
  EXPECT_EQ(s.version, "2.0.2");  // a later line wins
  EXPECT_EQ(s.identifier, "x.y");
  EXPECT_EQ(s.deviceId, "abc");
  EXPECT_EQ(s.platform, "WindowsEditor");
  EXPECT_TRUE(s.editor);
  EXPECT_EQ(s.screenWidth, 800);
  EXPECT_EQ(s.screenHeight, 600);
  EXPECT_EQ(s.dpi, 160.5f);
}

TEST_F(AppTest, BadSettingsFileThrowsWithLineAndAppliesNothing) {
  struct Case {
    const char* text;
    const char* mentions;
  } cases[] = {
      {"app-version = 9\nnot a pair\n", "line 2"},
      {"app-version = 9\ncolour = red\n", "unknown setting 'colour'"},
      {"dpi = fast\n", "not a number"},
      {"screen-width = 0\n", "positive"},
      {"screen-height = 12px\n", "not a number"},
      {"editor = yes\n", "true or false"},
      {"identifier = ../up\n", "identifier"},
  };
  // The first two cases put a valid version 9 before the bad line. The version must still be the
  // default afterwards, so the whole file is checked before any of it is applied.
  for (const auto& c : cases) {
    Application::Reset();
    testsupport::WriteFile(tmp / "bad.settings", c.text);
    try {
      Application::LoadSettingsFile(tmp / "bad.settings");
      ADD_FAILURE() << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
    EXPECT_EQ(Application::version(), "1.0.0") << c.text;
  }
  EXPECT_THROW(Application::LoadSettingsFile(tmp / "missing.settings"), std::invalid_argument);
  // Grows by whole comment lines until just over the cap. Each line is valid, so size is the only
  // reason to refuse the file, and the version line at the end would show if it had been read
  // anyway.
  std::string huge;
  while (huge.size() <= kMaxSettingsFileBytes) huge += "# padding line of a runaway settings file\n";
  testsupport::WriteFile(tmp / "huge.settings", huge + "app-version = 9\n");
  try {
    Application::LoadSettingsFile(tmp / "huge.settings");
    ADD_FAILURE() << "a settings file over the cap was read";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("is larger than 1048576 bytes"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Application::version(), "1.0.0");
}

TEST_F(AppTest, CommandLineAppliesKnownOptionsInOrderAndReturnsTheRest) {
  testsupport::WriteFile(tmp / "s.settings", "app-version = 5.0.0\nplatform = Android\n");
  // Held in a named string because argv stores only a pointer to its characters.
  const std::string settings = (tmp / "s.settings").string();
  const char* argv[] = {"client",     "--frames", "10",      "--content", "/c",     "--app-version",
                        "1.2.3",      "--settings", settings.c_str(), "--data", "rel/d", "--dpi",
                        "200",        "-v",        "--editor", "true"};
  // The program name is dropped, and an option the facade doesn't know comes back together with
  // its value, so the caller can parse "--frames 10" itself.
  const auto rest = Application::ParseCommandLine(static_cast<int>(std::size(argv)), argv);
  EXPECT_EQ(rest, (std::vector<std::string>{"--frames", "10", "-v"}));
  const AppSettings s = Application::Settings();
  EXPECT_EQ(s.contentPath, "/c");
  EXPECT_EQ(s.version, "5.0.0");  // the settings file came later
  EXPECT_EQ(s.platform, "Android");
  // Relative paths on the command line start at the current folder. The value is read from the
  // settings, since asking for persistentDataPath would create "rel/d" there.
  EXPECT_EQ(s.persistentDataPath, (fs::current_path() / "rel/d").string());
  EXPECT_EQ(s.dpi, 200.0f);
  EXPECT_TRUE(s.editor);

  Application::Reset();
  // The last option lacks its value. The valid version before it must not be applied either, so
  // parsing is all or nothing.
  const char* missing[] = {"client", "--app-version", "2.0.0", "--cache"};
  EXPECT_THROW(Application::ParseCommandLine(4, missing), std::invalid_argument);
  EXPECT_EQ(Application::version(), "1.0.0");
}

TEST_F(AppTest, DeviceIdIsAKeyedHashOfTheMachineId) {
  // The id is 32 lower-case hex digits. Equal inputs give equal ids, and changing either the
  // machine id or the application name changes the result, so two applications on one machine
  // don't share an id.
  const std::string a = AppSpecificDeviceId("0123456789abcdef0123456789abcdef", "app.one");
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(a, AppSpecificDeviceId("0123456789abcdef0123456789abcdef", "app.one"));
  EXPECT_NE(a, AppSpecificDeviceId("0123456789abcdef0123456789abcdef", "app.two"));
  EXPECT_NE(a, AppSpecificDeviceId("fedcba9876543210fedcba9876543210", "app.one"));
  // Without a machine id there is nothing to hash; the result is empty and not an id that many
  // machines would share.
  EXPECT_EQ(AppSpecificDeviceId("", "app.one"), "");

  // Surrounding blanks and the newline are trimmed, as they would otherwise change the hash. A
  // file that doesn't exist reads as an empty id.
  testsupport::WriteFile(tmp / "machine-id", "  0123456789abcdef0123456789abcdef \n");
  EXPECT_EQ(ReadMachineId(tmp / "machine-id"), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(ReadMachineId(tmp / "none"), "");

  // With no configured id the facade derives one for its identifier.
  EXPECT_EQ(Application::deviceUniqueIdentifier(),
            AppSpecificDeviceId(ReadMachineId(), Application::identifier()));
}
