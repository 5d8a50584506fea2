/*
 * Passes each call to SecurePreferences under the same key. The two changing calls then run
 * PlayerPrefs::Save, which has to come second because a save made first would miss the change.
 */
#include "Tavorine/Startup/StartupPrefs.h"

#include "Platform/Prefs/PlayerPrefs.h"
#include "Tavorine/Core/ClientPrefs/SecurePreferences.h"

namespace Tavorine::StartupPrefs {

std::string GetString(std::string_view key, std::string_view defaultValue) {
  return Client::Utils::SecurePreferences::GetString(key, defaultValue);
}

void SetString(std::string_view key, std::string_view value) {
  Client::Utils::SecurePreferences::SetString(key, value);
  plat::PlayerPrefs::Save();
}

void DeleteKey(std::string_view key) {
  Client::Utils::SecurePreferences::DeleteKey(key);
  plat::PlayerPrefs::Save();
}

}  // namespace Tavorine::StartupPrefs
