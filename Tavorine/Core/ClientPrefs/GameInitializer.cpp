/*
 * Keeps one live component and, when it awakes, runs three steps in order: key set-up, migration
 * of old entries, then a write-and-read test. A weak handle records which component is live. The
 * order matters, as migration and the test both store through the preferences set up first. An
 * exception that leaves a step is logged and ends the sequence, but the component stays live.
 */
#include "Tavorine/Core/ClientPrefs/GameInitializer.h"

#include <exception>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/DateTime.h"
#include "Platform/Runtime/Guid.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/SceneManager.h"
#include "Tavorine/Core/ClientPrefs/SecurePreferenceManager.h"
#include "Tavorine/Core/ClientPrefs/SecurePreferences.h"

namespace Game {
namespace {

using Client::Utils::SecurePreferenceManager;
using Client::Utils::SecurePreferences;

plat::Weak<GameInitializer>& Live() {
  static plat::Weak<GameInitializer> w;
  return w;
}

}  // namespace

GameInitializer* GameInitializer::Instance() { return Live().get(); }

void GameInitializer::Awake() {
  // A duplicate leaves before it takes the handle, so it neither initialises again nor is kept
  // across scene loads.
  if (GameInitializer* other = Live().get(); other && other != this) {
    plat::Destroy(gameObject());
    return;
  }
  Live() = Handle<GameInitializer>();
  plat::SceneManager::DontDestroyOnLoad(gameObject());
  InitializeGame();
}

void GameInitializer::OnDestroy() {
  // A destroyed duplicate gets here too; without the test it would clear the handle of the
  // component still live.
  if (Live().get() == this) Live() = {};
}

void GameInitializer::InitializeGame() {
  try {
    InitializeSecurePreferences();
    MigratePlayerPrefs();
    VerifyDataIntegrity();
  } catch (const std::exception& e) {
    plat::Console::Error(std::string("[GameInitializer] 初始化失败: ") + e.what());
  }
}

void GameInitializer::InitializeSecurePreferences() { SecurePreferenceManager::Instance().Initialize(); }

void GameInitializer::MigratePlayerPrefs() {
  if (SecurePreferences::HasKey(kMigrationCompletedKey)) return;
  if (SecurePreferences::PerformMigration()) SecurePreferences::SetString(kMigrationCompletedKey, "1");
}

bool GameInitializer::VerifyDataIntegrity() {
  try {
    const std::string key = "INIT_TEST_" + std::to_string(plat::DateTime::Now().Ticks());
    const std::string value = "test_" + plat::Guid::NewGuid().ToString();
    SecurePreferences::SetString(key, value);
    const std::string back = SecurePreferences::GetString(key, "");
    // The test entry is deleted before the comparison, so a mismatch does not leave it behind.
    SecurePreferences::DeleteKey(key);
    if (back != value) {
      plat::Console::Error("[GameInitializer] 数据验证异常: the value written under " + key + " did not read back");
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    plat::Console::Error(std::string("[GameInitializer] 数据验证异常: ") + e.what());
    return false;
  }
}

std::string GameInitializer::GetInitializationStatus() const {
  return std::string("GameInitializer Status:\n- Secure Preferences: Initialized\n- Migration Completed: ") +
         (SecurePreferences::HasKey(kMigrationCompletedKey) ? "True" : "False") +
         "\n- Timestamp: " + plat::DateTime::Now().ToString("yyyy-MM-dd HH:mm:ss");
}

}  // namespace Game
