/*
 * Seals preference values on the way into the engine store and opens them on the way out. A write
 * goes from SetString through EncryptAndSign and Seal to Store, which also saves; a read goes from
 * TryGetString through DecryptAndVerify, and may write the entry back under the current keys. Both
 * start Initialize on demand, because nothing can be sealed or opened before the keys are derived.
 * The inner functions report failure by throwing, and the public ones turn that into a log line
 * and a plain result.
 */
#include "Tavorine/Core/ClientPrefs/SecurePreferenceManager.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Tavorine/Core/ClientPrefs/ClientPrefsKeyMaterial.h"
#include "Tavorine/Core/Errors.h"
#include "Tavorine/Core/Text/InvariantNumbers.h"

namespace Client::Utils {
namespace {

namespace crypto = Tavorine::crypto;
using plat::IPreferenceStore;
using plat::PlayerPrefs;

// The flag has 6 characters and the bar after it makes 7, the offset at which the sealed text
// begins.
constexpr std::size_t kPrefixSize = SecurePreferenceManager::ENCRYPTED_FLAG.size() + 1;  // "SPM_V1|"

std::string What(const std::exception& e) { return e.what(); }

// Joins the parts with an underscore: key "BagTip_1000" in category "BAG" is stored as
// "BAG_BagTip_1000". An empty category adds no underscore and leaves the key alone.
std::string StoredName(std::string_view key, std::string_view category) {
  std::string name;
  if (!category.empty()) {
    name = category;
    name += '_';
  }
  name += key;
  return name;
}

// A legacy key entry: exactly 32 bytes of Base64, or nothing.
std::optional<crypto::Digest> LegacyKey(std::string_view entryName) {
  // An entry that is not a string is passed over without a warning; one that is a string but does
  // not decode to the right length gets one.
  if (PlayerPrefs::KindOf(entryName) != IPreferenceStore::Kind::String) return std::nullopt;
  auto bytes = crypto::Base64Decode(PlayerPrefs::GetString(entryName, ""));
  if (!bytes || bytes->size() != crypto::Digest{}.size()) {
    plat::Console::Warning("[SecurePreferenceManager] ignoring the unreadable key entry " + std::string(entryName));
    return std::nullopt;
  }
  crypto::Digest d;
  std::copy(bytes->begin(), bytes->end(), d.begin());
  return d;
}

// Keeps empty parts, so "a||b" gives three and an empty text gives one; callers can therefore
// check the format by the count. For "T|B|2" the scan starts at 0, 2 and 4. The parts are views
// into the given text, which must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t next = s.find(sep, at);
    parts.push_back(s.substr(at, next == std::string_view::npos ? next : next - at));
    if (next == std::string_view::npos) return parts;
    at = next + 1;
  }
}

}  // namespace

std::string_view SecurePreferenceManager::KeyMaterial() { return Tavorine::kClientPrefsKeyMaterial; }

namespace {
std::unique_ptr<SecurePreferenceManager>& Slot() {
  static std::unique_ptr<SecurePreferenceManager> instance;
  return instance;
}
}  // namespace

// Creates the instance on first use. ResetInstance destroys the object behind this reference, so
// do not keep the reference across that call.
SecurePreferenceManager& SecurePreferenceManager::Instance() {
  auto& s = Slot();
  if (!s) s = std::make_unique<SecurePreferenceManager>();
  return *s;
}

void SecurePreferenceManager::ResetInstance() { Slot() = std::make_unique<SecurePreferenceManager>(); }

// A failure is logged and leaves initialized_ false, so the next read or write tries again;
// callers have to test the flag afterwards, since nothing is thrown.
void SecurePreferenceManager::Initialize() {
  if (initialized_) return;
  try {
    const std::string id = plat::Application::identifier();
    // The same material and identifier go into both keys and only the last label differs, which
    // keeps encryption and signing apart. If the material or the identifier changes, values sealed
    // before the change no longer open with the derived keys.
    encryptionKey_ = crypto::DeriveContextKey(KeyMaterial(), id, "", "enc");
    signatureKey_ = crypto::DeriveContextKey(KeyMaterial(), id, "", "mac");
    legacyEncryptionKey_.reset();
    legacySignatureKey_.reset();
    if (PlayerPrefs::HasKey(kLegacyEncryptionKeyEntry) || PlayerPrefs::HasKey(kLegacySignatureKeyEntry)) {
      auto enc = LegacyKey(kLegacyEncryptionKeyEntry), mac = LegacyKey(kLegacySignatureKeyEntry);
      // Taken up as a pair or not at all: DecryptAndVerify tests only the encryption key and then
      // dereferences both.
      if (enc && mac) {
        legacyEncryptionKey_ = enc;
        legacySignatureKey_ = mac;
      }
    }
    initialized_ = true;
  } catch (const std::exception& e) {
    plat::Console::Error("[SecurePreferenceManager] 初始化失败: " + What(e));
  }
}

// Writes tag, body and data type in the order DecryptAndVerify expects. Base64 has no bar among
// its characters, so splitting at the bars is unambiguous. The keys are parameters, while the
// callers here pass the derived ones.
std::string SecurePreferenceManager::Seal(std::string_view plaintext, int dataType, const crypto::Digest& enc,
                                          const crypto::Digest& mac) {
  crypto::Sealed s = crypto::SealCbcHmac(enc, mac, crypto::AsBytes(plaintext));
  return crypto::Base64Encode(s.tag) + "|" + crypto::Base64Encode(s.ivAndCipher) + "|" +
         Tavorine::FormatInt32(dataType);
}

std::string SecurePreferenceManager::EncryptAndSign(std::string_view plaintext, int dataType) {
  // Debug mode skips the sealing only; SetString still puts the flag and the bar in front of the
  // text.
  if (debugMode_) return std::string(plaintext);
  try {
    return Seal(plaintext, dataType, encryptionKey_, signatureKey_);
  } catch (const std::exception& e) {
    throw Tavorine::CryptoError("[SecurePreferenceManager] 加密失败: " + What(e));
  }
}

std::string SecurePreferenceManager::DecryptAndVerify(std::string_view encryptedData) {
  // Cleared before anything can return or throw, so that a result from an earlier read cannot make
  // TryGetString seal this entry again.
  openedWithLegacyKeys_ = false;
  if (debugMode_) return std::string(encryptedData);
  const auto parts = Split(encryptedData, '|');
  if (parts.size() != 3) throw Tavorine::FormatError("数据格式无效");
  // The type does not affect opening, but a text whose last part is not an integer is rejected
  // before any decryption.
  if (!Tavorine::ParseInt32(parts[2])) throw Tavorine::FormatError("数据格式无效: " + std::string(parts[2]));
  auto tag = crypto::Base64Decode(parts[0]);
  auto body = crypto::Base64Decode(parts[1]);
  if (!tag || !body) throw Tavorine::FormatError("数据格式无效: Base64");
  // The derived keys are tried first; the legacy pair is used only when they fail and both old
  // keys were found. An empty result from both attempts means the tag or the content did not fit.
  auto plain = crypto::OpenCbcHmac(encryptionKey_, signatureKey_, *body, *tag);
  if (!plain && legacyEncryptionKey_) {
    plain = crypto::OpenCbcHmac(*legacyEncryptionKey_, *legacySignatureKey_, *body, *tag);
    openedWithLegacyKeys_ = plain.has_value();
  }
  if (!plain) throw Tavorine::CryptoError("数据完整性检查失败 - 检测到可能的篡改");
  return std::string(plain->begin(), plain->end());
}

void SecurePreferenceManager::Store(const std::string& name, const std::string& entry) {
  PlayerPrefs::SetString(name, entry);
  // When the save fails the entry has already been set in the store; the exception lets SetString
  // report false.
  if (!PlayerPrefs::Save()) throw Tavorine::StoreError("the preference store could not be saved");
}

bool SecurePreferenceManager::SetString(std::string_view key, std::string_view value, int dataType,
                                        std::string_view category) {
  if (!initialized_) Initialize();
  const std::string name = StoredName(key, category);
  try {
    // Initialize does not throw, so its outcome is checked again here; without this the value
    // could be sealed with keys that were not derived.
    if (!initialized_) throw Tavorine::StoreError("not initialised");
    std::string entry(ENCRYPTED_FLAG);
    entry += '|';
    entry += EncryptAndSign(value, dataType);
    Store(name, entry);
    return true;
  } catch (const std::exception& e) {
    plat::Console::Error("[SecurePreferenceManager] 设置值失败 (" + name + "): " + What(e));
    return false;
  }
}

bool SecurePreferenceManager::SetInt(std::string_view key, int value, int dataType, std::string_view category) {
  // Integers share the text format: 42 is sealed as its decimal text, which GetInt parses back.
  return SetString(key, Tavorine::FormatInt32(value), dataType, category);
}

// Sorts an entry into three cases: missing gives nothing silently, unflagged text comes back
// unchanged, and flagged text is opened or gives nothing with a warning. The last case may also
// write to the store, when legacy keys opened the value.
std::optional<std::string> SecurePreferenceManager::TryGetString(std::string_view key) {
  if (!initialized_) Initialize();
  try {
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    std::string entry = PlayerPrefs::GetString(key, "");
    // Comes before the initialisation check, so plain values can still be read when the keys could
    // not be derived.
    if (!entry.starts_with(ENCRYPTED_FLAG)) return entry;  // an earlier build's plain value
    if (!initialized_) throw Tavorine::StoreError("not initialised");
    // A bare "SPM_V1" passes the flag test with 6 characters, and substr at 7 would throw
    // std::out_of_range; this gives a format error instead. With exactly 7 characters the rest is
    // empty and is left to DecryptAndVerify.
    if (entry.size() < kPrefixSize) throw Tavorine::FormatError("解密失败: 数据格式无效");
    std::string value;
    try {
      value = DecryptAndVerify(std::string_view(entry).substr(kPrefixSize));
    } catch (const std::exception& e) {
      throw Tavorine::CryptoError(std::string("解密失败: ") + e.what());
    }
    // A value opened with an earlier build's stored keys is sealed with the derived ones.
    if (openedWithLegacyKeys_) {
      // Carries the original data type over to the new entry. DecryptAndVerify has already
      // accepted this part as an integer, so the fallback is only a formality.
      const auto parts = Split(std::string_view(entry).substr(kPrefixSize), '|');
      const int dataType = Tavorine::ParseInt32(parts[2]).value_or(DataType::Normal);
      // Written under the same name, so the next read opens it with the derived keys and does not
      // come here again.
      Store(std::string(key), std::string(ENCRYPTED_FLAG) + "|" + Seal(value, dataType, encryptionKey_, signatureKey_));
    }
    return value;
  } catch (const std::exception& e) {
    plat::Console::Warning("[SecurePreferenceManager] 获取值失败 (" + std::string(key) + "): " + What(e));
    return std::nullopt;
  }
}

std::string SecurePreferenceManager::GetString(std::string_view key, std::string_view defaultValue) {
  if (auto v = TryGetString(key)) return std::move(*v);
  return std::string(defaultValue);
}

int SecurePreferenceManager::GetInt(std::string_view key, int defaultValue) {
  // The default travels through as text: with 7 and a missing key, GetString returns "7", which
  // parses to 7. The final value_or covers an entry that opens but is not an integer, such as
  // "abc".
  return Tavorine::ParseInt32(GetString(key, Tavorine::FormatInt32(defaultValue))).value_or(defaultValue);
}

// Takes the full stored name, as the reads do: a value set with key "x" in category "CHAT" is
// deleted as "CHAT_x". A failure is only logged.
void SecurePreferenceManager::DeleteKey(std::string_view key) {
  try {
    PlayerPrefs::DeleteKey(key);
    if (!PlayerPrefs::Save()) throw Tavorine::StoreError("the preference store could not be saved");
  } catch (const std::exception& e) {
    plat::Console::Error("[SecurePreferenceManager] 删除键失败 (" + std::string(key) + "): " + What(e));
  }
}

// Tests presence alone, so it can be true for an entry that TryGetString cannot open.
bool SecurePreferenceManager::HasKey(std::string_view key) { return PlayerPrefs::HasKey(key); }

// Also removes entries that were not written through this class. The manager stays initialised, so
// writing can go on at once.
void SecurePreferenceManager::DeleteAll() {
  try {
    PlayerPrefs::DeleteAll();
    // The keys are derived, so values written after this stay readable after a restart; the
    // legacy keys went with their entries.
    legacyEncryptionKey_.reset();
    legacySignatureKey_.reset();
    if (!PlayerPrefs::Save()) throw Tavorine::StoreError("the preference store could not be saved");
  } catch (const std::exception& e) {
    plat::Console::Error("[SecurePreferenceManager] 清空失败: " + What(e));
  }
}

// Switching off is accepted in every build. The modes do not read each other's entries:
// "SPM_V1|hello" written in debug mode has one part instead of three once the mode is off, and a
// sealed entry read in debug mode comes back as its sealed text.
void SecurePreferenceManager::SetDebugMode(bool enabled) {
  if (enabled && !kDebugModeAvailable) {
    plat::Console::Warning("[SecurePreferenceManager] plain-text debug mode exists only in debug builds; values stay encrypted");
    return;
  }
  debugMode_ = enabled;
}

bool SecurePreferenceManager::MigrateOldData(std::string_view oldKey, std::string_view newKeyPrefix) {
  try {
    if (!PlayerPrefs::HasKey(oldKey)) return true;
    // A wrong kind counts as success: it would fail in the same way on each start and keep the
    // migration from ever being marked complete.
    if (PlayerPrefs::KindOf(oldKey) != IPreferenceStore::Kind::String) {
      plat::Console::Warning("[SecurePreferenceManager] 迁移数据跳过 (" + std::string(oldKey) +
                             "): not a string entry; left as it is");
      return true;
    }
    const std::string text = PlayerPrefs::GetString(oldKey, "");
    if (text.starts_with(ENCRYPTED_FLAG)) return true;
    const std::string name = newKeyPrefix.empty() ? std::string(oldKey) : StoredName(oldKey, newKeyPrefix);
    // The prefix is already part of the name, so the category is passed empty; otherwise it would
    // be added twice. SetString has saved the new entry when it returns true, and only then may
    // the old one be deleted.
    if (!SetString(name, text, DataType::Normal, "")) throw Tavorine::StoreError("the new entry " + name + " was not stored");
    PlayerPrefs::DeleteKey(oldKey);
    if (!PlayerPrefs::Save()) throw Tavorine::StoreError("the preference store could not be saved");
    return true;
  } catch (const std::exception& e) {
    plat::Console::Error("[SecurePreferenceManager] 迁移数据失败 (" + std::string(oldKey) + "): " + What(e));
    return false;
  }
}

// Follows MigrateOldData but for integers, and the value becomes text: 3 under "BagTip_1000" is
// sealed as "3" under "BAG_BagTip_1000". It needs no test for the flag, because sealed entries are
// strings and the check of the kind already leaves them out.
bool SecurePreferenceManager::MigrateOldDataInt(std::string_view oldKey, std::string_view newKeyPrefix) {
  try {
    if (!PlayerPrefs::HasKey(oldKey)) return true;
    if (PlayerPrefs::KindOf(oldKey) != IPreferenceStore::Kind::Int) {
      plat::Console::Warning("[SecurePreferenceManager] 迁移整数数据跳过 (" + std::string(oldKey) +
                             "): not an int entry; left as it is");
      return true;
    }
    const int value = PlayerPrefs::GetInt(oldKey, 0);
    const std::string name = newKeyPrefix.empty() ? std::string(oldKey) : StoredName(oldKey, newKeyPrefix);
    if (!SetString(name, Tavorine::FormatInt32(value), DataType::Normal, ""))
      throw Tavorine::StoreError("the new entry " + name + " was not stored");
    PlayerPrefs::DeleteKey(oldKey);
    if (!PlayerPrefs::Save()) throw Tavorine::StoreError("the preference store could not be saved");
    return true;
  } catch (const std::exception& e) {
    plat::Console::Error("[SecurePreferenceManager] 迁移整数数据失败 (" + std::string(oldKey) + "): " + What(e));
    return false;
  }
}

}  // namespace Client::Utils
