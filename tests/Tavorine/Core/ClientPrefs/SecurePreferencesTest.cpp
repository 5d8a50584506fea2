// The client's encrypted preferences: sealed entries and what reads them back, tampering,
// categories, entries of earlier builds, derived keys, debug mode.
#include "Tavorine/Core/ClientPrefs/SecurePreferences.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "Platform/Prefs/FilePreferenceStore.h"
#include "PrefsFixture.h"

namespace prefstest {
namespace {

using Client::Utils::SecurePreferences;
using Categories = SecurePreferenceManager::Categories;
using Kind = plat::IPreferenceStore::Kind;

constexpr const char* kReadFailure = "[SecurePreferenceManager] 获取值失败 (";

TEST_F(PrefsTest, ValuesRoundTripThroughSealedEntries) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* key;
    std::function<void()> write;
    std::function<bool()> readsBack;
    std::optional<std::string> text;  // the value text inside, where it is fixed
  } cases[] = {
      {"int", [] { SecurePreferences::SetInt("int", 42); }, [] { return SecurePreferences::GetInt("int", 0) == 42; },
       "42"},
      {"negative", [] { SecurePreferences::SetInt("negative", INT_MIN); },
       [] { return SecurePreferences::GetInt("negative", 0) == INT_MIN; }, "-2147483648"},
      {"tenth", [] { SecurePreferences::SetFloat("tenth", 0.1f); },
       [] { return SecurePreferences::GetFloat("tenth", 0) == 0.1f; }, std::nullopt},
      {"tiny", [] { SecurePreferences::SetFloat("tiny", -1.17549435e-38f); },
       [] { return SecurePreferences::GetFloat("tiny", 0) == -1.17549435e-38f; }, std::nullopt},
      {"score", [] { SecurePreferences::SetFloat("score", inf); },
       [] { return SecurePreferences::GetFloat("score", 0) == inf; }, "Infinity"},
      {"low", [] { SecurePreferences::SetFloat("low", -inf); },
       [] { return SecurePreferences::GetFloat("low", 0) == -inf; }, "-Infinity"},
      {"empty", [] { SecurePreferences::SetString("empty", ""); },
       [] { return SecurePreferences::GetString("empty", "def").empty(); }, ""},
      {"unicode", [] { SecurePreferences::SetString("unicode", "héllo 世界 سلام 🙂"); },
       [] { return SecurePreferences::GetString("unicode", "") == "héllo 世界 سلام 🙂"; }, "héllo 世界 سلام 🙂"},
      {"bars", [] { SecurePreferences::SetString("bars", "a|b||c"); },
       [] { return SecurePreferences::GetString("bars", "") == "a|b||c"; }, "a|b||c"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.key);
    k.write();
    const std::string entry = Raw(k.key);
    const auto parts = Parts(entry);
    ASSERT_EQ(parts.size(), 4u) << entry;
    EXPECT_EQ(parts[0], "SPM_V1");
    EXPECT_EQ(parts[1].size(), 44u);  // the tag
    EXPECT_EQ(parts[3], "2");         // Normal
    const auto inside = Open(entry);
    ASSERT_TRUE(inside.has_value()) << entry;
    if (k.text) {
      EXPECT_EQ(*inside, *k.text);
    }
    EXPECT_TRUE(k.readsBack());
    // Another write of the same value is a different entry that reads back the same.
    k.write();
    EXPECT_NE(Raw(k.key), entry);
    EXPECT_TRUE(k.readsBack());
  }
  EXPECT_EQ(CountLines(plat::LogType::Warning) + CountLines(plat::LogType::Error), 0);
  EXPECT_EQ(store->SaveCount(), 2 * int(std::size(cases)));  // every write saves
  // The keys are derived: none is kept in the store.
  EXPECT_FALSE(plat::PlayerPrefs::HasKey("SPM_ENCRYPTION_KEY"));
  EXPECT_FALSE(plat::PlayerPrefs::HasKey("SPM_SIGNATURE_KEY"));
}

TEST_F(PrefsTest, AnyChangedByteReadsAsTheDefaultWithOneWarningAndStays) {
  SecurePreferences::SetString("k", "secret");
  const auto p = Parts(Raw("k"));
  std::vector<std::string> tampered;
  // Every byte of the tag and of the vector and ciphertext, one bit changed.
  for (int part : {1, 2}) {
    const c::Bytes bytes = *c::Base64Decode(p[part]);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      c::Bytes b = bytes;
      b[i] ^= 0x01;
      auto q = p;
      q[part] = c::Base64Encode(b);
      tampered.push_back(q[0] + "|" + q[1] + "|" + q[2] + "|" + q[3]);
    }
  }
  // Entries of the wrong shape, and one sealed by another installation's keys.
  const std::string body = p[1] + "|" + p[2];
  for (std::string bad : {std::string("SPM_V1"), std::string("SPM_V1|"), "SPM_V1|" + body,
                          "SPM_V1|" + body + "|2|x", "SPM_V1|" + p[2] + "|" + p[1] + "|2", "SPM_V1|" + body + "|two",
                          "SPM_V1|!!" + body + "|2", "SPM_V1|" + p[1] + "|" + p[2].substr(0, p[2].size() - 4) + "|2",
                          Seal("secret", DerivedKey("enc", "other.app"), DerivedKey("mac", "other.app"))})
    tampered.push_back(bad);

  for (const std::string& entry : tampered) {
    SCOPED_TRACE(entry);
    plat::PlayerPrefs::SetString("k", entry);
    ClearLines();
    EXPECT_EQ(SecurePreferences::GetString("k", "default"), "default");
    EXPECT_EQ(Warnings(std::string(kReadFailure) + "k)"), 1);
    EXPECT_EQ(CountLines(plat::LogType::Warning) + CountLines(plat::LogType::Error), 1);
    EXPECT_EQ(SecurePreferences::GetInt("k", -5), -5);
    EXPECT_EQ(SecurePreferences::GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(Raw("k"), entry);  // left as it is, by all three reads
  }
}

TEST_F(PrefsTest, ACategoryNamesTheStoredEntry) {
  SecurePreferences::SetString("greeting", "hi", Categories::Chat);
  SecurePreferences::SetInt("level", 5, Categories::Player);
  SecurePreferences::SetString("typed", "x", SecurePreferenceManager::DataType::Critical);
  EXPECT_FALSE(SecurePreferences::HasKey("greeting"));
  EXPECT_EQ(SecurePreferences::GetString("greeting", "none"), "none");  // reads add no category
  EXPECT_EQ(SecurePreferences::GetString("CHAT_greeting", "none"), "hi");
  EXPECT_EQ(SecurePreferences::GetInt("PLAYER_level", 0), 5);
  EXPECT_EQ(Parts(Raw("typed"))[3], "3");
  SecurePreferences::DeleteKey("CHAT_greeting");
  EXPECT_FALSE(SecurePreferences::HasKey("CHAT_greeting"));
}

TEST_F(PrefsTest, EntriesOfEarlierBuilds) {
  using plat::PlayerPrefs;
  PlayerPrefs::SetString("motto", "plain text");
  PlayerPrefs::SetInt("count", 7);
  PlayerPrefs::SetFloat("volume", 0.75f);
  PlayerPrefs::SetString("word", "abc");
  PlayerPrefs::SetInt("number", 3);
  SecurePreferences::SetString("sealedWord", "abc");
  const std::string sealedWord = Raw("sealedWord");

  // A plain string reads as it is and stays plain; a store int is not the scheme's, so GetInt
  // gives the default (the migration moves the known ones).
  EXPECT_EQ(SecurePreferences::GetString("motto", ""), "plain text");
  EXPECT_EQ(Raw("motto"), "plain text");
  EXPECT_EQ(SecurePreferences::GetInt("count", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetInt("count", 0), 7);
  // A store float is read and sealed.
  EXPECT_EQ(SecurePreferences::GetFloat("volume", 0), 0.75f);
  EXPECT_EQ(Open(Raw("volume")), "0.75");
  EXPECT_EQ(SecurePreferences::GetFloat("volume", 0), 0.75f);
  // Anything else that holds no float gives the default and is left as it is.
  EXPECT_EQ(SecurePreferences::GetFloat("word", 9), 9);
  EXPECT_EQ(Raw("word"), "abc");
  EXPECT_EQ(SecurePreferences::GetFloat("number", 9), 9);
  EXPECT_EQ(PlayerPrefs::KindOf("number"), Kind::Int);
  EXPECT_EQ(SecurePreferences::GetFloat("sealedWord", 9), 9);
  EXPECT_EQ(Raw("sealedWord"), sealedWord);
  EXPECT_EQ(SecurePreferences::GetFloat("missing", 9), 9);
  EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
}

TEST_F(PrefsTest, KeysComeFromTheKeyMaterialAndTheApplication) {
  SecurePreferences::SetString("k", "v");
  const std::string entry = Raw("k");
  EXPECT_EQ(Open(entry), "v");
  // Another application identifier derives other keys: the entry does not open.
  plat::AppSettings s;
  s.identifier = "other.app";
  plat::Application::Configure(s);
  SecurePreferenceManager::ResetInstance();
  EXPECT_EQ(SecurePreferences::GetString("k", "default"), "default");
  EXPECT_EQ(Raw("k"), entry);
}

TEST_F(PrefsTest, KeysAnEarlierBuildStoredStillOpenItsValuesWhichAreSealedAgain) {
  c::Digest enc, mac;
  c::RandomBytes(enc);
  c::RandomBytes(mac);
  plat::PlayerPrefs::SetString("SPM_ENCRYPTION_KEY", c::Base64Encode(enc));
  plat::PlayerPrefs::SetString("SPM_SIGNATURE_KEY", c::Base64Encode(mac));
  plat::PlayerPrefs::SetString("old", Seal("kept", enc, mac, 3));
  EXPECT_EQ(SecurePreferences::GetString("old", ""), "kept");
  EXPECT_EQ(Open(Raw("old")), "kept");  // now under the derived keys
  EXPECT_EQ(Parts(Raw("old"))[3], "3");
  EXPECT_EQ(SecurePreferences::GetString("old", ""), "kept");
}

TEST_F(PrefsTest, AnUnreadableKeyEntryIsSkippedAndTheStoreStillWorks) {
  for (std::string bad : {std::string("%% not base64 %%"), c::Base64Encode(c::Bytes(16, 7))}) {
    SCOPED_TRACE(bad);
    SecurePreferenceManager::ResetInstance();
    plat::PlayerPrefs::SetString("SPM_ENCRYPTION_KEY", bad);
    plat::PlayerPrefs::SetString("SPM_SIGNATURE_KEY", c::Base64Encode(c::Bytes(32, 1)));
    ClearLines();
    SecurePreferences::SetString("after", "works");
    EXPECT_EQ(SecurePreferences::GetString("after", ""), "works");
    EXPECT_EQ(Open(Raw("after")), "works");
    EXPECT_EQ(Warnings("SPM_ENCRYPTION_KEY"), 1);
    EXPECT_EQ(CountLines(plat::LogType::Error), 0);
  }
}

TEST_F(PrefsTest, AWriteAfterDeleteAllReadsBackAfterARestart) {
  const auto file = dir / "prefs.txt";
  plat::PlayerPrefs::SetStore(std::make_shared<plat::FilePreferenceStore>(file));
  SecurePreferences::SetString("before", "gone");
  SecurePreferences::DeleteAll();
  SecurePreferences::SetString("after", "kept");
  // A new process: the store read from its file, the manager made again.
  plat::PlayerPrefs::SetStore(std::make_shared<plat::FilePreferenceStore>(file));
  SecurePreferenceManager::ResetInstance();
  EXPECT_EQ(SecurePreferences::GetString("after", ""), "kept");
  EXPECT_FALSE(SecurePreferences::HasKey("before"));
}

TEST_F(PrefsTest, PlainTextDebugModeOnlyInDebugBuilds) {
  SecurePreferences::SetDebugMode(true);
  SecurePreferences::SetString("d", "plain");
  if (SecurePreferenceManager::kDebugModeAvailable) {
    EXPECT_EQ(Raw("d"), "SPM_V1|plain");
    EXPECT_EQ(SecurePreferences::GetString("d", "default"), "plain");
    SecurePreferences::SetDebugMode(false);
    EXPECT_EQ(SecurePreferences::GetString("d", "default"), "default");  // one part: not a sealed entry
  } else {
    EXPECT_EQ(Warnings("debug mode exists only in debug builds"), 1);
    EXPECT_EQ(Open(Raw("d")), "plain");
  }
}

TEST_F(PrefsTest, AWriteWhoseSaveFailsIsReported) {
  store->failSaves = true;
  EXPECT_FALSE(SecurePreferenceManager::Instance().SetString("k", "v"));
  EXPECT_TRUE(Logged("[SecurePreferenceManager] 设置值失败 (k): ", plat::LogType::Error));
}

}  // namespace
}  // namespace prefstest
