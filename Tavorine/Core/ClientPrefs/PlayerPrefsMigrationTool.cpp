/*
 * Searches the plain store for a fixed list of names and hands each one found to
 * SecurePreferenceManager, which seals it under a category prefix and deletes the original. The
 * work is split into seven steps that run in a fixed order, each returning its number of failures;
 * an exception in one is logged and does not stop the next. ExecuteMigration adds the failures up
 * and keeps the outcome in two process-wide flags, so later calls answer from memory until
 * ResetMigration.
 */
#include "Tavorine/Core/ClientPrefs/PlayerPrefsMigrationTool.h"

#include <exception>
#include <functional>

#include "Platform/Base/Console.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Tavorine/Core/ClientPrefs/SecurePreferenceManager.h"

namespace Client::Utils {
namespace {

bool g_migrationCompleted = false;
// Kept apart from the completed flag because a run with failures also counts as completed; later
// calls then return this result without searching again.
bool g_allMoved = true;  // the result of the run that set the flag

SecurePreferenceManager& Manager() { return SecurePreferenceManager::Instance(); }

// Replaces the first "{0}" with the number, so 3 turns "{0} 个" into "3 个". The format must contain
// "{0}": without it replace throws std::out_of_range.
std::string Count(std::string_view format, std::size_t n) {
  std::string s(format);
  s.replace(s.find("{0}"), 3, std::to_string(n));
  return s;
}

// Moves every name as a string (or int) entry; the number that failed.
int MoveAll(const std::vector<std::string>& names, std::string_view category, bool asInt) {
  // A name that is gone or holds the other kind of entry counts as success, so only a move that
  // was tried and failed raises the number.
  int failed = 0;
  for (const std::string& n : names)
    if (!(asInt ? Manager().MigrateOldDataInt(n, category) : Manager().MigrateOldData(n, category))) ++failed;
  return failed;
}

// The names the store holds, tested one by one.
std::vector<std::string> Present(std::initializer_list<std::string_view> names) {
  std::vector<std::string> out;
  for (std::string_view n : names)
    if (plat::PlayerPrefs::HasKey(n)) out.emplace_back(n);
  return out;
}

// A step that logs its own error and lets the next one run; an error counts as one failure.
int Step(std::string_view failureText, const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    plat::Console::Error(std::string(failureText) + e.what());
    return 1;
  }
}

}  // namespace

const std::vector<std::string_view>& PlayerPrefsMigrationTool::KnownNames() {
  static const std::vector<std::string_view> names = {
      "EmailVersion", "forgeEquip",         "BagTip_",     "LocalChatMsg",           "LastReadMsgTime",
      "ChatTopList",  "ChatUntopList",      "ChatDeleteList", "ShowVipStoreBubble", "ClientIP_",
      "ClientAREA_",  "ExchangeActivityRemind", "LastSelectActivityId", "ActivityRemindTime", "GeneralSetting_",
      "ShengJiTeXiao"};
  return names;
}

// The pattern may match anywhere in a known name, not just at its start, so a short pattern can
// select several names.
std::vector<std::string> PlayerPrefsMigrationTool::SearchPlayerPrefsKeys(std::string_view pattern) {
  std::vector<std::string> found;
  for (std::string_view known : KnownNames()) {
    if (known.find(pattern) == std::string_view::npos) continue;
    // An underscore marks a family, whose members can only be found by probing: "BagTip_" leads to
    // 9000 lookups, from "BagTip_1000" to "BagTip_9999". The bare "BagTip_" is not looked up, nor
    // is a number outside that range.
    if (known.find('_') != std::string_view::npos) {
      std::string name(known);
      const std::size_t base = name.size();
      for (int i = 1000; i <= 9999; ++i) {
        // Cuts the previous number off first; otherwise "BagTip_1000" would grow to
        // "BagTip_10001001".
        name.resize(base);
        name += std::to_string(i);
        if (plat::PlayerPrefs::HasKey(name)) found.push_back(name);
      }
    } else if (plat::PlayerPrefs::HasKey(known)) {
      found.emplace_back(known);
    }
  }
  return found;
}

// Turns a search error into a warning and an empty list, so callers need no handling of their own.
std::vector<std::string> PlayerPrefsMigrationTool::GetPlayerPrefsKeysLike(std::string_view pattern) {
  try {
    return SearchPlayerPrefsKeys(pattern);
  } catch (const std::exception& e) {
    plat::Console::Warning(std::string("[迁移] 获取键列表失败: ") + e.what());
    return {};
  }
}

int PlayerPrefsMigrationTool::MigrateEmailData() {
  return Step("[迁移] 邮件数据失败: ", [] {
    auto names = GetPlayerPrefsKeysLike("EmailVersion");
    const int failed = MoveAll(names, "EMAIL", false);
    // Logs how many names were found, including those that failed to move or were skipped for
    // their kind.
    plat::Console::Info(Count("[迁移] 邮件数据: {0} 个", names.size()));
    return failed;
  });
}

int PlayerPrefsMigrationTool::MigrateBagData() {
  return Step("[迁移] 背包数据失败: ", [] {
    // The two groups hold different kinds, text for "forgeEquip" and integers for "BagTip_", so
    // each needs its own MoveAll call; the wrong kind would be skipped.
    auto equip = GetPlayerPrefsKeysLike("forgeEquip");
    int failed = MoveAll(equip, "BAG", false);
    auto tips = GetPlayerPrefsKeysLike("BagTip_");
    failed += MoveAll(tips, "BAG", true);
    plat::Console::Info(Count("[迁移] 背包数据: {0} 个", equip.size() + tips.size()));
    return failed;
  });
}

int PlayerPrefsMigrationTool::MigrateChatData() {
  return Step("[迁移] 聊天数据失败: ", [] {
    int failed = 0;
    // Each of these patterns matches just its own entry in the known names, so no name is handled
    // twice.
    for (std::string_view n : {"LocalChatMsg", "LastReadMsgTime", "ChatTopList", "ChatUntopList", "ChatDeleteList"})
      failed += MoveAll(GetPlayerPrefsKeysLike(n), "CHAT", false);
    plat::Console::Info("[迁移] 聊天数据完成");
    return failed;
  });
}

int PlayerPrefsMigrationTool::MigratePlayerData() {
  return Step("[迁移] 玩家数据失败: ", [] {
    const int failed = MoveAll(GetPlayerPrefsKeysLike("ShowVipStoreBubble"), "PLAYER", true);
    plat::Console::Info("[迁移] 玩家数据完成");
    return failed;
  });
}

int PlayerPrefsMigrationTool::MigrateActivityData() {
  return Step("[迁移] 活动数据失败: ", [] {
    const int failed = MoveAll(Present({"ExchangeActivityRemind", "LastSelectActivityId"}), "ACTIVITY", true);
    plat::Console::Info("[迁移] 活动数据完成");
    return failed;
  });
}

int PlayerPrefsMigrationTool::MigrateGeneralSettings() {
  return Step("[迁移] 通用设置失败: ", [] {
    auto names = GetPlayerPrefsKeysLike("GeneralSetting_");
    const int failed = MoveAll(names, "SETTINGS", false);
    plat::Console::Info(Count("[迁移] 通用设置: {0} 个", names.size()));
    return failed;
  });
}

int PlayerPrefsMigrationTool::MigrateTipRemindData() {
  return Step("[迁移] 提示提醒数据失败: ", [] {
    // The activity step ran first and moved the first two: only "ActivityRemindTime" is left.
    const int failed =
        MoveAll(Present({"ExchangeActivityRemind", "LastSelectActivityId", "ActivityRemindTime"}), "REMINDER", true);
    plat::Console::Info("[迁移] 提示提醒数据完成");
    return failed;
  });
}

bool PlayerPrefsMigrationTool::ExecuteMigration() {
  if (g_migrationCompleted) return g_allMoved;
  try {
    plat::Console::Info("[PlayerPrefsMigrationTool] 开始迁移旧数据...");
    // Initialize logs its own failure instead of throwing. Each move then tries it again through
    // SetString and is counted as failed if that does not succeed either.
    Manager().Initialize();
    int failed = 0;
    failed += MigrateEmailData();
    failed += MigrateBagData();
    failed += MigrateChatData();
    failed += MigratePlayerData();
    failed += MigrateActivityData();
    failed += MigrateGeneralSettings();
    // Has to follow the activity step: run earlier, it would store "ExchangeActivityRemind" and
    // "LastSelectActivityId" under "REMINDER_" instead of "ACTIVITY_".
    failed += MigrateTipRemindData();
    // Set even when some entries failed, so they are not tried again in this process unless
    // ResetMigration is called.
    g_migrationCompleted = true;
    g_allMoved = failed == 0;
    plat::Console::Info("[PlayerPrefsMigrationTool] 迁移完成！");
    if (failed > 0) {
      plat::Console::Error("[PlayerPrefsMigrationTool] " + std::to_string(failed) +
                           " entries were not moved; they stay as they were and are tried again on the next start");
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    plat::Console::Error(std::string("[PlayerPrefsMigrationTool] 迁移失败: ") + e.what());
    return false;
  }
}

// Says that a run reached its end, not that every entry was moved; ExecuteMigration returns the
// latter.
bool PlayerPrefsMigrationTool::IsMigrationCompleted() { return g_migrationCompleted; }
void PlayerPrefsMigrationTool::ResetMigration() {
  g_migrationCompleted = false;
  g_allMoved = true;
}

}  // namespace Client::Utils
