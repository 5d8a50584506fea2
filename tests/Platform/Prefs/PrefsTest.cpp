/*
 * Drives preference stores through their shared interface, through their file on disk and through
 * the static PlayerPrefs facade. The fixture points the application's data folder into a temporary
 * directory and clears the facade's store before and after each test, because both are global
 * state. Persistence is checked by saving from one store and building a second one on the same
 * path, since a file store loads in its constructor. Messages are checked with a console hook that
 * has to be in place before the call expected to log.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Prefs/FilePreferenceStore.h"
#include "Platform/Prefs/MemoryPreferenceStore.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Platform/Prefs/PrefTable.h"
#include "Support/TempDir.h"

using namespace plat;
using namespace std::string_literals;
namespace fs = std::filesystem;
using Kind = IPreferenceStore::Kind;

namespace {

// Collects console messages for as long as it lives. The hook captures this, so an instance must
// stay where it was built, and a copy would remove the same hook a second time.
struct Logged {
  Logged() {
    id = Console::AddHook([this](std::string_view m, std::string_view, LogType t) {
      lines.push_back({t, std::string(m)});
    });
  }
  // Unhooks before lines is destroyed, so no later message can be written into a dead vector.
  ~Logged() { Console::RemoveHook(id); }
  // Matches on the exact log type plus a substring, so tests depend on a key phrase and not on the
  // full wording.
  bool Has(LogType t, std::string_view part) const {
    for (const auto& [type, m] : lines)
      if (type == t && m.find(part) != std::string::npos) return true;
    return false;
  }
  int id;
  std::vector<std::pair<LogType, std::string>> lines;
};

struct PrefsTest : ::testing::Test {
  void SetUp() override {
    // Echo off keeps expected errors out of the test output; hooks are still expected to receive
    // them.
    Console::SetEcho(false);
    AppSettings s;
    s.persistentDataPath = (tmp / "data").string();
    Application::Configure(s);
    // Drops a store left by earlier code, so that the facade's next use opens one under the path
    // configured just above.
    PlayerPrefs::SetStore(nullptr);
  }
  // Runs before tmp is destroyed, so the facade lets go of its store while the folder still
  // exists.
  void TearDown() override {
    PlayerPrefs::SetStore(nullptr);
    Application::Reset();
    Console::SetEcho(true);
  }
  fs::path File() const { return tmp / "prefs.txt"; }
  testsupport::TempDir tmp;
};

// Names come in whatever order the directory iterator yields, so comparing with a fixed vector is
// only reliable for a single entry, as the callers here do.
std::vector<fs::path> Listing(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
  return out;
}

}  // namespace

TEST_F(PrefsTest, TypedEntriesGiveTheDefaultForMissingOrOtherKinds) {
  // Both stores must pass the same checks. The file store is never saved here, so this test covers
  // its in-memory behaviour alone.
  const std::function<std::shared_ptr<IPreferenceStore>()> makers[] = {
      [] { return std::make_shared<MemoryPreferenceStore>(); },
      [this] { return std::make_shared<FilePreferenceStore>(File()); },
  };
  for (const auto& make : makers) {
    auto st = make();
    st->SetInt("i", 7);
    st->SetFloat("f", 2.5f);
    st->SetString("s", "text");
    struct Case {
      const char* key;
      Kind kind;
      int i;
      float f;
      std::string s;
    } cases[] = {
        {"i", Kind::Int, 7, -1.0f, "def"},
        {"f", Kind::Float, -1, 2.5f, "def"},
        {"s", Kind::String, -1, -1.0f, "text"},
        {"missing", Kind::None, -1, -1.0f, "def"},
    };
    // Each key is read through all three getters, so a value of another kind must give the default
    // and not be converted: "i" holds 7, yet GetFloat gives -1 and GetString gives "def".
    for (const auto& c : cases) {
      EXPECT_EQ(st->KindOf(c.key), c.kind) << c.key;
      EXPECT_EQ(st->HasKey(c.key), c.kind != Kind::None) << c.key;
      EXPECT_EQ(st->GetInt(c.key, -1), c.i) << c.key;
      EXPECT_EQ(st->GetFloat(c.key, -1.0f), c.f) << c.key;
      EXPECT_EQ(st->GetString(c.key, "def"), c.s) << c.key;
    }
    // Without an explicit default, a missing key reads as zero or as an empty string.
    EXPECT_EQ(st->GetInt("missing"), 0);
    EXPECT_EQ(st->GetFloat("missing"), 0.0f);
    EXPECT_EQ(st->GetString("missing"), "");

    st->SetString("i", "now text");  // a set replaces the kind too
    EXPECT_EQ(st->KindOf("i"), Kind::String);
    EXPECT_EQ(st->GetInt("i", 3), 3);
    st->DeleteKey("f");
    // Deleting an absent key must be harmless and leave the other entries alone.
    st->DeleteKey("never there");
    EXPECT_FALSE(st->HasKey("f"));
    EXPECT_TRUE(st->HasKey("s"));
    st->DeleteAll();
    EXPECT_FALSE(st->HasKey("s"));
    EXPECT_FALSE(st->HasKey("i"));
  }
}

TEST_F(PrefsTest, AnyBytesAndEdgeNumbersRoundTripThroughTheFile) {
  // The s suffix makes std::string literals that keep embedded zero bytes; a plain literal would
  // end at the first one. The samples also hold blanks, line breaks and percent signs, which the
  // text format has to escape.
  const std::string strings[] = {
      ""s, "plain"s, "a\0b"s, "\0"s, "\xff\xfe\x80 invalid utf-8"s, "line\nbreak\r\n"s,
      "100% %41 %zz"s, " spaced  out "s, "SPP2:abc+/=="s, "中文 فارسی"s, std::string(70000, '\x01'),
  };
  // Covers both zeros, the largest magnitude, the smallest normal value, a denormal and both
  // infinities, so too few digits or a lost sign in the file would show up.
  const float floats[] = {0.0f, -0.0f, 0.1f, -3.4028235e38f, 1.17549435e-38f, 1e-45f,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  const int ints[] = {0, -1, INT_MIN, INT_MAX};
  {
    FilePreferenceStore st(File());
    for (std::size_t i = 0; i < std::size(strings); ++i) {
      st.SetString("s" + std::to_string(i), strings[i]);
      st.SetInt(strings[i], static_cast<int>(i));  // keys are byte strings as well
    }
    for (std::size_t i = 0; i < std::size(floats); ++i) st.SetFloat("f" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < std::size(ints); ++i) st.SetInt("n" + std::to_string(i), ints[i]);
    // Stored apart from the table because NaN never equals itself and would fail the equality
    // check below.
    st.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(st.Save());
  }
  // A second store on the same path has only the file to go by, so these reads prove what was
  // written.
  FilePreferenceStore back(File());
  // The fallbacks "?", -1 and, for floats, 42 match no stored value, so a lost entry cannot pass
  // unnoticed.
  for (std::size_t i = 0; i < std::size(strings); ++i) {
    EXPECT_EQ(back.GetString("s" + std::to_string(i), "?"), strings[i]) << i;
    EXPECT_EQ(back.GetInt(strings[i], -1), static_cast<int>(i)) << i;
  }
  for (std::size_t i = 0; i < std::size(floats); ++i) {
    const float f = back.GetFloat("f" + std::to_string(i), 42.0f);
    EXPECT_EQ(f, floats[i]) << i;
    // -0.0f == 0.0f is true, so only the sign bit tells the two zeros apart.
    EXPECT_EQ(std::signbit(f), std::signbit(floats[i])) << i;
  }
  for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(back.GetInt("n" + std::to_string(i)), ints[i]);
  EXPECT_TRUE(std::isnan(back.GetFloat("nan")));
}

TEST_F(PrefsTest, SaveWritesAPrivateFileAndUnsavedChangesStayInMemory) {
  FilePreferenceStore st(File());
  st.SetInt("a", 1);
  EXPECT_FALSE(fs::exists(File()));
  ASSERT_TRUE(st.Save());
  struct stat info {};
  ASSERT_EQ(stat(File().c_str(), &info), 0);
  // Masks off the file type bits; 0600 means the owner can read and write and nobody else has
  // access.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(Listing(tmp.path()), std::vector<fs::path>{"prefs.txt"});  // no temp file left

  st.SetInt("b", 2);
  // A temporary store reads the disk while st still holds "b" in memory, which separates the saved
  // state from the unsaved one.
  EXPECT_FALSE(FilePreferenceStore(File()).HasKey("b"));
  ASSERT_TRUE(st.Save());
  EXPECT_EQ(FilePreferenceStore(File()).GetInt("b"), 2);
}

// A missing file is normal and gives a plain log line, while an unreadable one gives an error.
// Both leave the store empty and usable.
TEST_F(PrefsTest, MissingOrCorruptFileStartsEmptyAndIsLogged) {
  {
    // Declared before the store because loading, and so the message, happens in the constructor.
    Logged log;
    FilePreferenceStore st(File());
    EXPECT_FALSE(st.HasKey("a"));
    EXPECT_TRUE(log.Has(LogType::Log, "starting empty"));
  }
  PrefTable t{{"a", 1}, {"b", 2.5f}, {"c", "x y"s}};
  const std::string good = EncodePrefs(t);
  // Confirms that the uncut text decodes; otherwise the cuts made from it below would prove
  // nothing.
  ASSERT_TRUE(DecodePrefs(good));
  // The samples aim at one fault at a time. The repeated key, for instance, comes with a matching
  // count of 2, so only the duplicate can reject it, and 99999999999 is well formed but beyond the
  // range of int.
  std::vector<std::string> bad = {
      "something else\n",
      "tavorine-prefs 1\ni a 1\nend 2\n",          // count does not match
      "tavorine-prefs 1\ni a 1\ni a 2\nend 2\n",   // repeated key
      "tavorine-prefs 1\nx a 1\nend 1\n",          // unknown kind
      "tavorine-prefs 1\ni a 1x\nend 1\n",         // malformed int
      "tavorine-prefs 1\ni a 99999999999\nend 1\n",
      "tavorine-prefs 1\nf a one\nend 1\n",
      "tavorine-prefs 1\ns a %4\nend 1\n",         // cut escape
      "tavorine-prefs 1\ns a %G1\nend 1\n",
      "tavorine-prefs 1\ns a b c\nend 1\n",        // a blank inside a field
      "tavorine-prefs 1\nend 0\nextra\n",
      "\xff\xfe\x00garbage"s,
  };
  // Goes from n = 0, an empty file, to a text that lacks only its last byte. Even those two ends
  // must count as corrupt.
  for (std::size_t n = 0; n < good.size(); ++n) bad.push_back(good.substr(0, n));  // every cut
  for (const auto& text : bad) {
    testsupport::WriteFile(File(), text);
    Logged log;
    FilePreferenceStore st(File());
    // Loading is all or nothing: several samples have a valid "i a 1" line before the fault, and
    // even that entry must not survive.
    EXPECT_FALSE(st.HasKey("a")) << text;
    EXPECT_TRUE(log.Has(LogType::Error, "corrupt")) << text;
  }
  // A corrupt file is replaced by the next save.
  FilePreferenceStore st(File());
  st.SetInt("a", 5);
  ASSERT_TRUE(st.Save());
  EXPECT_EQ(FilePreferenceStore(File()).GetInt("a"), 5);
}

// Fails a save at two stages, writing and replacing, and expects the target to be unchanged with
// no stray file beside it.
TEST_F(PrefsTest, FailedSaveLeavesTheOldFileIntact) {
  {
    FilePreferenceStore st(File());
    st.SetString("k", "old");
    ASSERT_TRUE(st.Save());
  }
  const std::string before = testsupport::ReadFile(File());

  // The write itself fails: the file size limit stops it half way.
  FilePreferenceStore st(File());
  // 200000 bytes are far above the 65536 byte limit set below, so the write cannot complete.
  st.SetString("k", std::string(200000, 'n'));
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets the write return an error that Save can report.
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit oldLimit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
  rlimit small = oldLimit;
  // Lowers only the soft limit; the hard limit stays, so the old value can be put back without
  // privileges.
  small.rlim_cur = 65536;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool saved;
  {
    Logged log;
    saved = st.Save();
    // The limit holds for the whole process, so it is lifted before any assertion can write
    // output. The result is kept in saved and checked afterwards.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(log.Has(LogType::Error, "cannot write"));
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(testsupport::ReadFile(File()), before);
  EXPECT_EQ(Listing(tmp.path()), std::vector<fs::path>{"prefs.txt"});
  EXPECT_EQ(FilePreferenceStore(File()).GetString("k"), "old");

  // The rename fails: a folder stands where the file goes.
  fs::create_directories(tmp / "dir/prefs.txt/inside");
  // The target is a folder with content, which a rename cannot replace by a file, so the data gets
  // written but the last step fails.
  FilePreferenceStore blocked(tmp / "dir/prefs.txt");
  blocked.SetInt("a", 1);
  Logged log;
  EXPECT_FALSE(blocked.Save());
  EXPECT_TRUE(log.Has(LogType::Error, "cannot replace"));
  EXPECT_EQ(Listing(tmp / "dir"), std::vector<fs::path>{"prefs.txt"});
  EXPECT_TRUE(fs::is_directory(tmp / "dir/prefs.txt/inside"));
}

// The count follows calls to Save and not changes: a set adds nothing, and a second save with
// nothing new still counts.
TEST_F(PrefsTest, MemoryStoreCountsSaves) {
  MemoryPreferenceStore st;
  EXPECT_EQ(st.SaveCount(), 0);
  st.SetInt("a", 1);
  EXPECT_EQ(st.SaveCount(), 0);
  EXPECT_TRUE(st.Save());
  EXPECT_TRUE(st.Save());
  EXPECT_EQ(st.SaveCount(), 2);
}

TEST_F(PrefsTest, FacadeUsesTheInstalledStoreElseTheFileInThePersistentFolder) {
  // Kept in a local shared pointer so the test can look behind the facade, also after the facade
  // has dropped the store.
  auto mem = std::make_shared<MemoryPreferenceStore>();
  PlayerPrefs::SetStore(mem);
  PlayerPrefs::SetInt("i", 3);
  PlayerPrefs::SetFloat("f", 1.5f);
  PlayerPrefs::SetString("s", "v\0w"s);
  EXPECT_EQ(mem->GetInt("i"), 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "v\0w"s);
  EXPECT_EQ(PlayerPrefs::GetInt("s", 9), 9);
  EXPECT_EQ(PlayerPrefs::KindOf("f"), Kind::Float);
  EXPECT_TRUE(PlayerPrefs::HasKey("i"));
  PlayerPrefs::DeleteKey("i");
  EXPECT_FALSE(mem->HasKey("i"));
  EXPECT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(mem->SaveCount(), 1);
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(mem->HasKey("f"));

  PlayerPrefs::SetStore(nullptr);
  PlayerPrefs::SetString("LogType", "4");
  // The old store must not see this write, which shows that clearing the store really switches the
  // target.
  EXPECT_FALSE(mem->HasKey("LogType"));
  ASSERT_TRUE(PlayerPrefs::Save());
  // The test does not create the data folder itself; it relies on the called code for that.
  const fs::path file = tmp / "data" / FilePreferenceStore::kFileName;
  EXPECT_EQ(FilePreferenceStore(file).GetString("LogType"), "4");
  PlayerPrefs::SetStore(nullptr);  // the next use reads the file again
  EXPECT_EQ(PlayerPrefs::GetString("LogType"), "4");
}
