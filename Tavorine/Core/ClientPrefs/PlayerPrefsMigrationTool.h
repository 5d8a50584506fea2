#pragma once
// Moves the known plain entries of earlier builds into the client's encrypted preferences, under
// category prefixes. Runs once per process (the flag is memory only); GameInitializer makes it
// once per installation.
#include <string>
#include <string_view>
#include <vector>

namespace Client::Utils {

class PlayerPrefsMigrationTool {
 public:
  // The names earlier builds wrote, in search order. A name ending in "_" is a family: the names
  // with the numbers 1000 to 9999 appended.
  static const std::vector<std::string_view>& KnownNames();

  // True when every entry found was moved (or the migration already ran in this process).
  static bool ExecuteMigration();
  static bool IsMigrationCompleted();
  static void ResetMigration();

  // The stored names that the known names containing `pattern` stand for, in order.
  static std::vector<std::string> GetPlayerPrefsKeysLike(std::string_view pattern);

 private:
  static std::vector<std::string> SearchPlayerPrefsKeys(std::string_view pattern);
  // Each returns the number of entries that could not be moved.
  static int MigrateEmailData();
  static int MigrateBagData();
  static int MigrateChatData();
  static int MigratePlayerData();
  static int MigrateActivityData();
  static int MigrateGeneralSettings();
  static int MigrateTipRemindData();
};

}  // namespace Client::Utils
