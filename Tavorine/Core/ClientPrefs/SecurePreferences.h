#pragma once
// The static facade the client keeps its settings through (SecurePreferenceManager's instance,
// initialised on first use). Writes use data type 2 (Normal) unless given; a category puts the
// value under category + "_" + key, which reads then name in full.
#include <string>
#include <string_view>

namespace Client::Utils {

class SecurePreferences {
 public:
  static void SetString(std::string_view key, std::string_view value);
  static void SetString(std::string_view key, std::string_view value, int dataType);
  static void SetString(std::string_view key, std::string_view value, std::string_view category);
  static std::string GetString(std::string_view key, std::string_view defaultValue);
  static void SetInt(std::string_view key, int value);
  static void SetInt(std::string_view key, int value, std::string_view category);
  // A store int entry reads as the default: earlier builds' ints are moved by the migration.
  static int GetInt(std::string_view key, int defaultValue);
  static void SetFloat(std::string_view key, float value);
  // A plain float entry of an earlier build is read and sealed; any other entry that does not
  // hold a float gives the default and is left as it is.
  static float GetFloat(std::string_view key, float defaultValue);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void SetDebugMode(bool enabled);
  // Whether the store holds any entry under the key.
  static bool HasKey(std::string_view key);
  // True when every known entry of earlier builds was moved (or there was none).
  static bool PerformMigration();
  static bool MigrateKey(std::string_view oldKey, std::string_view newCategory);
  static bool MigrateKeyInt(std::string_view oldKey, std::string_view newCategory);
};

}  // namespace Client::Utils
