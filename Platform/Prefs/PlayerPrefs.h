#pragma once
// The engine's static preference facade, over the installed store. Without one installed,
// the first use opens the FilePreferenceStore of the persistent data folder (once: after the
// folder setting changes, SetStore(nullptr) makes the next use open the new one).
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Prefs/IPreferenceStore.h"

namespace plat {

class PlayerPrefs {
 public:
  // nullptr drops the installed store; the next use opens the default one again.
  static void SetStore(std::shared_ptr<IPreferenceStore> store);
  static std::shared_ptr<IPreferenceStore> Store();

  static IPreferenceStore::Kind KindOf(std::string_view key) { return Store()->KindOf(key); }
  static bool HasKey(std::string_view key) { return Store()->HasKey(key); }
  static int GetInt(std::string_view key, int def = 0) { return Store()->GetInt(key, def); }
  static float GetFloat(std::string_view key, float def = 0.0f) { return Store()->GetFloat(key, def); }
  static std::string GetString(std::string_view key, std::string_view def = {}) {
    return Store()->GetString(key, def);
  }
  static void SetInt(std::string_view key, int v) { Store()->SetInt(key, v); }
  static void SetFloat(std::string_view key, float v) { Store()->SetFloat(key, v); }
  static void SetString(std::string_view key, std::string_view v) { Store()->SetString(key, v); }
  static void DeleteKey(std::string_view key) { Store()->DeleteKey(key); }
  static void DeleteAll() { Store()->DeleteAll(); }
  static bool Save() { return Store()->Save(); }
};

}  // namespace plat
