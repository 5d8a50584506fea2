/*
 * Tests encrypted preferences from both sides: values written by SecurePlayerPrefs are opened by
 * helpers that know the stored format, and entries built by these helpers are read through
 * SecurePlayerPrefs. An entry is a prefix followed by Base64 of IV, ciphertext and tag. The
 * fixture puts an in-memory store behind PlayerPrefs, so raw entries, their types and the number
 * of saves can be inspected. Application settings take part in the keys and must be configured
 * before any read or write. The last test follows the hot-fix number, which is kept in the same
 * way, into version numbers and file paths.
 */
#include "Tavorine/Core/Prefs/SecurePlayerPrefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Prefs/MemoryPreferenceStore.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Support/TempDir.h"
#include "Tavorine/Core/Crypto/Crypto.h"
#include "Tavorine/Core/Files/FileUtils.h"
#include "Tavorine/Core/Version/VersionUtil.h"

namespace Tavorine {
namespace {

using plat::PlayerPrefs;
using Kind = plat::IPreferenceStore::Kind;
namespace c = crypto;

constexpr const char* kWarning = "[SecurePlayerPrefs] Ignoring invalid value for key: ";

// Builds and opens entries straight from the stored format, independently of the reader.
c::Digest Key(std::string_view app, std::string_view scope, std::string_view purpose) {
  // The scope is empty for SPP2 entries and "|" plus the device id for SPP1. The purpose, "enc" or
  // "mac", gives cipher and tag different keys. For the test application the hashed text ends in
  // "com.example.game|enc" in the first case and "com.example.game|device-A|mac" in the second.
  std::string t = std::string(SecurePlayerPrefs::KeyMaterial()) + std::string(app) + std::string(scope) + "|" +
                  std::string(purpose);
  return c::Sha256(c::AsBytes(t));
}

// Lays out 16 bytes of IV, the ciphertext and a 32-byte tag. A value of up to 15 bytes fills one
// cipher block with its padding, which makes 16 + 16 + 32 = 64 bytes.
c::Bytes Block(std::string_view value, std::string_view app, std::string_view scope) {
  std::uint8_t iv[16];
  c::RandomBytes(iv);
  c::Bytes b(iv, iv + 16);
  auto ct = c::AesCbcEncrypt(Key(app, scope, "enc"), iv, c::AsBytes(value));
  b.insert(b.end(), ct.begin(), ct.end());
  // The tag is taken over IV and ciphertext together, so it has to be computed before it is
  // appended itself.
  auto tag = c::HmacSha256(Key(app, scope, "mac"), b);
  b.insert(b.end(), tag.begin(), tag.end());
  return b;
}

std::string Entry(std::string_view prefix, const c::Bytes& block) { return std::string(prefix) + c::Base64Encode(block); }

// Opens SPP2 entries alone, with the empty scope. It gives nullopt on failure, which tests can
// tell apart from a stored empty string.
std::optional<std::string> Open(const std::string& entry, std::string_view app) {
  if (!entry.starts_with("SPP2:")) return std::nullopt;
  auto b = c::Base64Decode(std::string_view(entry).substr(5));
  // Padding adds at least one byte, so even an empty value has a full cipher block and no valid
  // block is shorter than 64 bytes.
  if (!b || b->size() < 64) return std::nullopt;
  std::span<const std::uint8_t> all(*b);
  auto body = all.first(all.size() - 32);
  // The tag is compared before anything is decrypted, so altered bytes do not reach the cipher.
  if (!c::SecureEquals(c::HmacSha256(Key(app, "", "mac"), body), all.last(32))) return std::nullopt;
  auto p = c::AesCbcDecrypt(Key(app, "", "enc"), body.first<16>(), body.subspan(16));
  if (!p) return std::nullopt;
  return std::string(p->begin(), p->end());
}

class SecurePrefs : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Console::SetEcho(false);
    hook = plat::Console::AddHook([this](std::string_view m, std::string_view, plat::LogType t) {
      if (t == plat::LogType::Warning) warnings.emplace_back(m);
    });
    // Identifier and device id enter the keys, so the settings must stand before the first entry
    // is written.
    Configure("1.2.3");
    PlayerPrefs::SetStore(store);
  }
  void TearDown() override {
    plat::Console::RemoveHook(hook);
    PlayerPrefs::SetStore(nullptr);
    plat::Application::Reset();
    plat::Console::SetEcho(true);
  }
  // Replaces the whole settings but leaves the store alone. Calling it again in the middle of a
  // test therefore acts like another application or version that finds the same stored entries.
  void Configure(std::string version, std::string app = kApp) {
    plat::AppSettings s;
    s.identifier = std::move(app);
    s.deviceId = kDevice;
    s.version = std::move(version);
    s.persistentDataPath = (tmp / "data").string();
    s.contentPath = (tmp / "content").string();
    s.cachePath = (tmp / "cache").string();
    plat::Application::Configure(s);
  }
  std::string Raw(const char* key) { return store->GetString(key, "<none>"); }

  static constexpr const char* kApp = "com.example.game";
  static constexpr const char* kDevice = "device-A";
  testsupport::TempDir tmp;
  std::shared_ptr<plat::MemoryPreferenceStore> store = std::make_shared<plat::MemoryPreferenceStore>();
  std::vector<std::string> warnings;
  int hook = 0;
};

TEST_F(SecurePrefs, ValuesRoundTripInTheStoredForm) {
  // The default 9 is not among the values, so a read that fell back to it would show up.
  for (int v : {0, -5, 123456, INT_MIN, INT_MAX}) {
    SecurePlayerPrefs::SetInt("i", v);
    EXPECT_EQ(SecurePlayerPrefs::GetInt("i", 9), v);
    EXPECT_EQ(Open(Raw("i"), kApp), std::to_string(v));
  }
  // Covers the edges of float: the smallest normal number, the largest finite one, a denormal and
  // infinity. The comparison is exact, so the stored text must keep enough digits to give back the
  // same bits.
  for (float v : {0.1f, -1.17549435e-38f, 3.40282347e38f, 1e-45f, 16777216.0f, std::numeric_limits<float>::infinity()}) {
    SecurePlayerPrefs::SetFloat("f", v);
    EXPECT_EQ(SecurePlayerPrefs::GetFloat("f", 9), v);
  }
  // NaN is unequal to itself, so it cannot go through the loop's comparison.
  SecurePlayerPrefs::SetFloat("f", std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isnan(SecurePlayerPrefs::GetFloat("f", 9)));
  SecurePlayerPrefs::SetFloat("f", 0.1f);
  EXPECT_EQ(Open(Raw("f"), kApp), "0.1");  // shortest text that reads back
  // The explicit length 6 keeps the zero byte inside the last string, which would otherwise end
  // after "nul". The others cover empty, plain and multi-byte text.
  for (const std::string& v : {std::string(), std::string("plain"), std::string("h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C"), std::string("nul\0in", 6)}) {
    SecurePlayerPrefs::SetString("s", v);
    EXPECT_EQ(SecurePlayerPrefs::GetString("s", "d"), v);
    EXPECT_EQ(Open(Raw("s"), kApp), v);
  }
  SecurePlayerPrefs::SetString("s", "");
  // Base64 turns 64 bytes into 88 characters, and the prefix adds 5, giving 93.
  EXPECT_EQ(Raw("s").size(), 5u + 88u);  // 64-byte block: one block of padding
  EXPECT_EQ(store->SaveCount(), 0);    // setters and encrypted reads do not save
  EXPECT_TRUE(warnings.empty());
}

// A fresh random IV makes two entries of the same value differ. The preference name is part of
// neither keys nor tag, so the older entry also reads back under "b".
TEST_F(SecurePrefs, TwoWritesOfOneValueDiffer) {
  SecurePlayerPrefs::SetString("a", "same");
  std::string first = Raw("a");
  SecurePlayerPrefs::SetString("a", "same");
  EXPECT_NE(Raw("a"), first);
  store->SetString("b", first);
  EXPECT_EQ(SecurePlayerPrefs::GetString("a"), "same");
  EXPECT_EQ(SecurePlayerPrefs::GetString("b"), "same");
}

TEST_F(SecurePrefs, TamperedOrTruncatedValuesReadAsDefaultAndStay) {
  SecurePlayerPrefs::SetInt("k", 77);
  const c::Bytes good = *c::Base64Decode(Raw("k").substr(5));
  ASSERT_EQ(good.size(), 64u);
  std::vector<std::string> bad;
  // In a 64-byte block, 0 and 15 are the ends of the IV, 16 and 31 those of the ciphertext, and 32
  // and 63 those of the tag. A single flipped bit in any of the three parts must be noticed.
  for (std::size_t pos : {0u, 15u, 16u, 31u, 32u, 63u}) {
    c::Bytes b = good;
    b[pos] ^= 0x01;
    bad.push_back(Entry("SPP2:", b));
  }
  const std::string raw = Raw("k");
  bad.push_back(raw.substr(0, raw.size() - 4));          // truncated text
  bad.push_back(raw.substr(0, raw.size() - 1));          // broken padding
  bad.push_back(raw.substr(0, 5 + 64));                  // truncated block (48 bytes)
  // The star replaces character 45 and leaves the length alone, so the entry fails on its alphabet
  // and not on its size.
  bad.push_back("SPP2:" + raw.substr(5, 40) + "*" + raw.substr(46));  // not Base64
  bad.push_back("SPP2:");
  bad.push_back(Entry("SPP1:", good));                   // the other form's keys
  for (const auto& e : bad) {
    store->SetString("k", e);
    warnings.clear();
    EXPECT_EQ(SecurePlayerPrefs::GetInt("k", -1), -1) << e;
    EXPECT_FALSE(SecurePlayerPrefs::HasKey("k")) << e;
    // GetInt and HasKey have both run by now, yet there is exactly one warning. HasKey answers
    // false although the store does hold an entry.
    EXPECT_EQ(warnings, std::vector<std::string>{std::string(kWarning) + "k"}) << e;
    // An unreadable entry is neither deleted nor overwritten by reading it.
    EXPECT_EQ(Raw("k"), e);
  }
  EXPECT_EQ(store->SaveCount(), 0);
}

TEST_F(SecurePrefs, BlockLengthLimits) {
  // 48 bytes with a valid tag is refused by length; 49 goes on to the tag check and the cipher.
  for (std::size_t n : {48u, 49u}) {
    // With 48 bytes the part before the tag is just the IV, with no ciphertext at all. With 49
    // there is one byte of ciphertext, which is no whole cipher block. The tag is correct both
    // times, so it is not what makes these reads fail.
    c::Bytes body(n - 32, 0xAB);
    auto tag = c::HmacSha256(Key(kApp, "", "mac"), body);
    body.insert(body.end(), tag.begin(), tag.end());
    store->SetString("k", Entry("SPP2:", body));
    EXPECT_EQ(SecurePlayerPrefs::GetString("k", "def"), "def") << n;
  }
  store->SetString("k", Entry("SPP2:", Block("x", kApp, "")));
  EXPECT_EQ(SecurePlayerPrefs::GetString("k", "def"), "x");
}

TEST_F(SecurePrefs, KeysDependOnTheApplicationIdentifier) {
  store->SetString("k", Entry("SPP2:", Block("5", "com.other.app", "")));
  EXPECT_EQ(SecurePlayerPrefs::GetInt("k", 1), 1);
  SecurePlayerPrefs::SetInt("mine", 5);
  // Switching the identifier reverses the result: the entry built for the other application
  // becomes readable and the one just written does not.
  Configure("1.2.3", "com.other.app");
  EXPECT_EQ(SecurePlayerPrefs::GetInt("k", 1), 5);
  EXPECT_EQ(SecurePlayerPrefs::GetInt("mine", 1), 1);
}

TEST_F(SecurePrefs, LegacyValueOfThisDeviceMigrates) {
  store->SetString("old", Entry("SPP1:", Block("42", kApp, std::string("|") + kDevice)));
  // The read itself migrates: it returns the value, writes it back as an SPP2 entry, whose keys do
  // not contain the device id, and saves once.
  EXPECT_EQ(SecurePlayerPrefs::GetInt("old"), 42);
  EXPECT_EQ(Open(Raw("old"), kApp), "42");
  EXPECT_EQ(store->SaveCount(), 1);
  EXPECT_EQ(SecurePlayerPrefs::GetInt("old"), 42);
  EXPECT_EQ(store->SaveCount(), 1);  // now on the current path: no more writes

  // Built for another device, so its keys do not match here. The read gives the default and leaves
  // the entry byte for byte as it was, without migrating it.
  const std::string foreign = Entry("SPP1:", Block("42", kApp, "|device-B"));
  store->SetString("other", foreign);
  EXPECT_EQ(SecurePlayerPrefs::GetInt("other", -1), -1);
  EXPECT_EQ(Raw("other"), foreign);
}

// An unencrypted entry is accepted if its stored type is the one asked for. The read then replaces
// it with an encrypted string and saves, which makes one save for each of the three keys and none
// on the next read.
TEST_F(SecurePrefs, PlainEntriesOfTheAskedTypeAreRewritten) {
  store->SetInt("i", 12);
  store->SetFloat("f", 2.5f);
  store->SetString("s", "text");
  EXPECT_EQ(SecurePlayerPrefs::GetInt("i"), 12);
  EXPECT_EQ(SecurePlayerPrefs::GetFloat("f"), 2.5f);
  EXPECT_EQ(SecurePlayerPrefs::GetString("s"), "text");
  for (const char* k : {"i", "f", "s"}) {
    EXPECT_EQ(store->KindOf(k), Kind::String) << k;
    EXPECT_TRUE(Raw(k).starts_with("SPP2:")) << k;
  }
  EXPECT_EQ(store->SaveCount(), 3);
  EXPECT_EQ(SecurePlayerPrefs::GetInt("i"), 12);
  EXPECT_EQ(store->SaveCount(), 3);
}

TEST_F(SecurePrefs, PlainEntriesOfAnotherTypeAreKept) {
  store->SetInt("i", 12);
  store->SetString("s", "34");
  // Types are not converted: an int is not turned into text or float, nor is the text "34" parsed
  // as a number. Each of the three refused reads warns once and gives the default.
  EXPECT_EQ(SecurePlayerPrefs::GetString("i", "d"), "d");
  EXPECT_EQ(SecurePlayerPrefs::GetFloat("i", 1.5f), 1.5f);
  EXPECT_EQ(SecurePlayerPrefs::GetInt("s", 7), 7);
  EXPECT_EQ(store->KindOf("i"), Kind::Int);
  EXPECT_EQ(store->GetInt("i"), 12);
  EXPECT_EQ(store->GetString("s"), "34");
  EXPECT_EQ(store->SaveCount(), 0);
  EXPECT_EQ(warnings.size(), 3u);
}

TEST_F(SecurePrefs, DecryptedTextMustParseAsTheAskedType) {
  // The flag isInt tells whether the text should parse as the asked type. The second loop uses it
  // for floats too.
  struct Case {
    const char* text;
    bool isInt;
  };
  // Blanks around the number and a leading plus are accepted. 2147483648 is one above INT_MAX and
  // must be refused, not wrapped or clamped.
  for (auto c : {Case{" -12 ", true}, Case{"+7", true}, Case{"1e3", false}, Case{"2147483648", false},
                 Case{"abc", false}, Case{"", false}}) {
    store->SetString("k", Entry("SPP2:", Block(c.text, kApp, "")));
    // None of the texts has the value 99, so any other result means that the text was parsed.
    EXPECT_EQ(SecurePlayerPrefs::GetInt("k", 99) != 99, c.isInt) << c.text;
  }
  // The word "Infinity" is accepted but "inf" is not, and a decimal comma or hexadecimal digits
  // are refused as well.
  for (auto c : {Case{" 1.5e3 ", true}, Case{"-.5", true}, Case{"+2", true}, Case{"Infinity", true},
                 Case{"1,5", false}, Case{"0x10", false}, Case{"inf", false}, Case{"", false}}) {
    store->SetString("k", Entry("SPP2:", Block(c.text, kApp, "")));
    EXPECT_EQ(SecurePlayerPrefs::GetFloat("k", 99.f) != 99.f, c.isInt) << c.text;
  }
  EXPECT_EQ(Open(Raw("k"), kApp), "");  // failed reads leave the entry
}

TEST_F(SecurePrefs, MissingKeyIsSilentAndPassThroughs) {
  EXPECT_EQ(SecurePlayerPrefs::GetString("none", "d"), "d");
  EXPECT_FALSE(SecurePlayerPrefs::HasKey("none"));
  // A missing key counts as normal: it causes no warning and the read creates no entry.
  EXPECT_TRUE(warnings.empty());
  EXPECT_FALSE(store->HasKey("none"));
  store->SetInt("plain", 1);
  EXPECT_TRUE(SecurePlayerPrefs::HasKey("plain"));
  SecurePlayerPrefs::SetInt("x", 1);
  EXPECT_TRUE(SecurePlayerPrefs::HasKey("x"));
  SecurePlayerPrefs::DeleteKey("x");
  EXPECT_FALSE(store->HasKey("x"));
  SecurePlayerPrefs::DeleteAll();
  EXPECT_FALSE(store->HasKey("plain"));
  SecurePlayerPrefs::Save();
  // The one save comes from the explicit call. Setting and deleting before it did not save by
  // themselves.
  EXPECT_EQ(store->SaveCount(), 1);
}

TEST_F(SecurePrefs, HotfixNumberFollowsTheVersion) {
  EXPECT_FALSE(VersionUtil::HasHotfix());
  VersionUtil::SetHotfixNumber(4);
  // The number is stored encrypted under a key that contains the application version.
  EXPECT_TRUE(Raw("HotFixVersion_1.2.3").starts_with("SPP2:"));
  // Each part after the first takes two decimal digits: 1 * 1000000 + 2 * 10000 + 3 * 100 + 4 =
  // 1020304.
  EXPECT_EQ(VersionUtil::GetVersionNumber(), 1020304);
  EXPECT_EQ(VersionUtil::GetVersionStr(), "1.2.3.4");
  EXPECT_EQ(VersionUtil::HotfixRuntimePath(), (tmp / "data").string() + "/1.2.3/4");
  EXPECT_EQ(VersionUtil::HotfixContentorixPath("cat"), (tmp / "data").string() + "/1.2.3/4/cat");

  std::string content = (tmp / "content").string();
  testsupport::WriteFile(tmp / "data/1.2.3/4/Plugin.xml", "x");
  EXPECT_EQ(FileUtils::ResolveHotfixPath(content + "/Plugin.xml"), "file://" + (tmp / "data").string() + "/1.2.3/4/Plugin.xml");
  // Hot-fix 0 means none, so the original path is used although the file of hot-fix 4 is still on
  // disk.
  VersionUtil::SetHotfixNumber(0);
  EXPECT_FALSE(VersionUtil::HasHotfix());
  EXPECT_EQ(FileUtils::ResolveHotfixPath(content + "/Plugin.xml"), content + "/Plugin.xml");

  VersionUtil::SetHotfixNumber(4);
  // The stored 4 remains under the key of 1.2.3, and the key of 1.2.4 has no entry yet. The
  // version number therefore ends in 00.
  Configure("1.2.4");  // an application update starts again at hot-fix 0
  EXPECT_EQ(VersionUtil::HotFixKey(), "HotFixVersion_1.2.4");
  EXPECT_EQ(VersionUtil::GetVersionNumber(), 1020400);
  EXPECT_EQ(FileUtils::ResolveHotfixPath(content + "/Plugin.xml"), content + "/Plugin.xml");
}

}  // namespace
}  // namespace Tavorine
