#pragma once
// The client's encrypted preferences over the engine store (plat::PlayerPrefs). A value is kept
// under category + "_" + key (or the key alone) as
//
//   "SPM_V1|" Base64(tag) "|" Base64(IV 16 | AES-256-CBC(PKCS#7) of the value text) "|" data type
//
// with the tag HMAC-SHA256 over IV and ciphertext. Both keys are derived from the build's key
// material (TAV_SPM_KEY_MATERIAL) and the application identifier, so nothing that opens the values
// is kept beside them. Entries without the prefix are values of earlier builds, returned as they
// are. Every write saves the store.
//
// Reads never fail: a missing, tampered or unreadable entry yields the caller's default (with one
// console warning for all but a missing one) and the entry is left as it is. Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "Tavorine/Core/Crypto/Crypto.h"

namespace Client::Utils {

class SecurePreferenceManager {
 public:
  struct DataType {
    static constexpr int Sensitive = 1;
    static constexpr int Normal = 2;
    static constexpr int Critical = 3;
  };
  struct Categories {
    static constexpr std::string_view Email = "EMAIL";
    static constexpr std::string_view Chat = "CHAT";
    static constexpr std::string_view PrivateSettings = "PRIVATE";
    static constexpr std::string_view GameSettings = "SETTINGS";
    static constexpr std::string_view UIPreferences = "UI";
    static constexpr std::string_view Bag = "BAG";
    static constexpr std::string_view Activity = "ACTIVITY";
    static constexpr std::string_view Player = "PLAYER";
  };
  static constexpr std::string_view ENCRYPTED_FLAG = "SPM_V1";
  // Entries in which earlier builds kept random keys in the clear. They are never written; when
  // both hold a key, values sealed with them still read, and are sealed again with the derived
  // keys on that read.
  static constexpr std::string_view kLegacyEncryptionKeyEntry = "SPM_ENCRYPTION_KEY";
  static constexpr std::string_view kLegacySignatureKeyEntry = "SPM_SIGNATURE_KEY";
  // Plain-text values (debug mode) exist only in debug builds.
#ifdef NDEBUG
  static constexpr bool kDebugModeAvailable = false;
#else
  static constexpr bool kDebugModeAvailable = true;
#endif
  // The build setting TAV_SPM_KEY_MATERIAL.
  static std::string_view KeyMaterial();

  static SecurePreferenceManager& Instance();
  // A new instance in place of the current one, as after a restart: keys derived again, debug
  // mode off.
  static void ResetInstance();

  SecurePreferenceManager() = default;
  SecurePreferenceManager(const SecurePreferenceManager&) = delete;
  SecurePreferenceManager& operator=(const SecurePreferenceManager&) = delete;

  // Derives both keys (and takes up legacy key entries); nothing when already initialised.
  void Initialize();
  bool IsInitialized() const { return initialized_; }

  // True when the entry was stored and the store saved; otherwise logged, false.
  bool SetString(std::string_view key, std::string_view value, int dataType = DataType::Normal,
                 std::string_view category = {});
  bool SetInt(std::string_view key, int value, int dataType = DataType::Normal, std::string_view category = {});
  // Reads the entry under `key` exactly as given: no category is added.
  std::string GetString(std::string_view key, std::string_view defaultValue);
  int GetInt(std::string_view key, int defaultValue);
  // The value text, or nothing for a missing or unreadable entry (the latter with the warning).
  std::optional<std::string> TryGetString(std::string_view key);

  void DeleteKey(std::string_view key);
  bool HasKey(std::string_view key);
  // Empties the whole store and saves it.
  void DeleteAll();
  // Refused with a warning in release builds.
  void SetDebugMode(bool enabled);
  bool DebugMode() const { return debugMode_; }

  // Moves one plain string (or int) entry to newKeyPrefix + "_" + oldKey (oldKey for an empty
  // prefix), deleting the old one only once the new one is saved. An entry of another kind, or
  // one already sealed, is left alone. False only when a move was tried and failed.
  bool MigrateOldData(std::string_view oldKey, std::string_view newKeyPrefix);
  bool MigrateOldDataInt(std::string_view oldKey, std::string_view newKeyPrefix);

 private:
  std::string EncryptAndSign(std::string_view plaintext, int dataType);
  // Throws FormatError or CryptoError (std::runtime_error) with the reason the text does not open.
  std::string DecryptAndVerify(std::string_view encryptedData);
  std::string Seal(std::string_view plaintext, int dataType, const Tavorine::crypto::Digest& enc,
                   const Tavorine::crypto::Digest& mac);
  // Sets the entry and saves the store; throws when the save fails.
  void Store(const std::string& name, const std::string& entry);

  bool debugMode_ = false;
  Tavorine::crypto::Digest encryptionKey_{};
  Tavorine::crypto::Digest signatureKey_{};
  bool initialized_ = false;
  std::optional<Tavorine::crypto::Digest> legacyEncryptionKey_, legacySignatureKey_;
  bool openedWithLegacyKeys_ = false;  // set by DecryptAndVerify for the read in progress
};

}  // namespace Client::Utils
