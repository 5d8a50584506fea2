/*
 * An entry is four parts joined by bars: a version mark, a Base64 tag, the Base64 of vector plus
 * ciphertext, and a data type number. Seal builds one and Open checks and decrypts one, both with
 * keys from DerivedKey, so tests can compare the manager's output with a second implementation.
 * The fixture puts its own store under the manager and resets the manager and migration tool
 * around each test, since both keep state for the whole process.
 */
#pragma once
// The client's encrypted preferences over an in-memory store (whose saves can be made to fail),
// with entries built and opened straight from the stored format, independently of the reader.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Prefs/MemoryPreferenceStore.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Tavorine/Core/AppFixture.h"
#include "Tavorine/Core/ClientPrefs/PlayerPrefsMigrationTool.h"
#include "Tavorine/Core/ClientPrefs/SecurePreferenceManager.h"
#include "Tavorine/Core/Crypto/Crypto.h"

namespace prefstest {

namespace c = Tavorine::crypto;
using Client::Utils::SecurePreferenceManager;

// A store whose Save reports failure while `failSaves` is set, as a full disk does.
class FlakyStore : public plat::MemoryPreferenceStore {
 public:
  // The base Save runs even when failure is set, so only the reported result changes.
  bool Save() override {
    MemoryPreferenceStore::Save();
    return !failSaves;
  }
  bool failSaves = false;
  using MemoryPreferenceStore::Snapshot;
};

// The purpose ends the hashed text, so "enc" and "mac" give two different 32-byte keys. The
// default app must equal the identifier in force under the fixture's settings, or Open would
// reject the manager's entries.
inline c::Digest DerivedKey(std::string_view purpose, std::string_view app = "com.morlask.ostrelmandavine") {
  return c::Sha256(c::AsBytes(std::string(SecurePreferenceManager::KeyMaterial()) + std::string(app) + "|" +
                              std::string(purpose)));
}

// Empty parts are kept: "SPM_V1|" gives two parts, and an empty entry gives one empty part.
inline std::vector<std::string> Parts(const std::string& entry) {
  std::vector<std::string> p;
  for (std::size_t at = 0;;) {
    const std::size_t bar = entry.find('|', at);
    p.push_back(entry.substr(at, bar == std::string::npos ? bar : bar - at));
    if (bar == std::string::npos) return p;
    at = bar + 1;
  }
}

// A fresh random vector makes each call's result different, even for the same value. The tag is
// computed over the vector and the ciphertext together.
inline std::string Seal(std::string_view value, const c::Digest& enc, const c::Digest& mac, int dataType = 2) {
  std::uint8_t iv[16];
  c::RandomBytes(iv);
  c::Bytes body(iv, iv + 16);
  const c::Bytes ct = c::AesCbcEncrypt(enc, iv, c::AsBytes(value));
  body.insert(body.end(), ct.begin(), ct.end());
  return "SPM_V1|" + c::Base64Encode(c::HmacSha256(mac, body)) + "|" + c::Base64Encode(body) + "|" +
         std::to_string(dataType);
}

inline std::optional<std::string> Open(const std::string& entry, const c::Digest& enc = DerivedKey("enc"),
                                       const c::Digest& mac = DerivedKey("mac")) {
  const auto p = Parts(entry);
  if (p.size() != 4 || p[0] != "SPM_V1") return std::nullopt;
  auto tag = c::Base64Decode(p[1]), body = c::Base64Decode(p[2]);
  // 32 bytes is the least possible: a 16-byte vector and one cipher block, which even an empty
  // value fills. The tag is checked before anything is decrypted.
  if (!tag || !body || body->size() < 32 || !c::SecureEquals(c::HmacSha256(mac, *body), *tag)) return std::nullopt;
  std::span<const std::uint8_t> b(*body);
  auto plain = c::AesCbcDecrypt(enc, b.first<16>(), b.subspan(16));
  if (!plain) return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

class PrefsTest : public coretest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Must follow the base SetUp, which installs a store of its own; the resets then make the
    // manager start over on this one.
    plat::PlayerPrefs::SetStore(store);
    SecurePreferenceManager::ResetInstance();
    Client::Utils::PlayerPrefsMigrationTool::ResetMigration();
  }
  void TearDown() override {
    SecurePreferenceManager::ResetInstance();
    Client::Utils::PlayerPrefsMigrationTool::ResetMigration();
    AppTest::TearDown();
  }
  static std::string Raw(std::string_view key) { return plat::PlayerPrefs::GetString(key, "<none>"); }
  int Warnings(std::string_view part) {
    int n = 0;
    for (const auto& l : Lines())
      if (l.type == plat::LogType::Warning && l.text.find(part) != std::string::npos) ++n;
    return n;
  }
  int CountLines(plat::LogType type) {
    int n = 0;
    for (const auto& l : Lines()) n += l.type == type;
    return n;
  }

  // Held here as well as by PlayerPrefs, so a test can switch failSaves or count saves while the
  // store is in use.
  std::shared_ptr<FlakyStore> store = std::make_shared<FlakyStore>();
};

}  // namespace prefstest
