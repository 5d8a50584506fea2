#pragma once
// The framework's encrypted preferences over the engine store (plat::PlayerPrefs). Every value
// written is "SPP2:" + Base64(IV 16 | AES-256-CBC(PKCS#7) of the value text | HMAC-SHA256 of the
// two), with both keys SHA-256 of key material + application identifier + "|enc" or "|mac".
// "SPP1:" values of older builds also mixed in the device identifier; they and plain entries of
// the asked type are rewritten in the current form on the first good read.
//
// Reads never fail: a missing, tampered, unreadable entry, or a plain entry of another type,
// yields the caller's default (with a console warning for all but a missing one) and is left as
// it is.
#include <string>
#include <string_view>

namespace Tavorine {

class SecurePlayerPrefs {
 public:
  static constexpr std::string_view Prefix = "SPP2:";
  static constexpr std::string_view LegacyPrefix = "SPP1:";
  static constexpr int IvSize = 16;
  static constexpr int MacSize = 32;
  // The build setting TAV_SPP_KEY_MATERIAL.
  static std::string_view KeyMaterial();

  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  // The setters do not save; call Save when the value must be on disk at once.
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);

  // False for a missing entry or an encrypted one that does not decrypt; true for plain entries.
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();
};

}  // namespace Tavorine
