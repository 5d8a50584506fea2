/*
 * Turns typed preference calls into text entries of one shared manager: ints and floats are
 * formatted first and then take the same route as strings. Reads and writes reach the manager
 * through a helper that initialises it on demand, while HasKey asks the platform store directly
 * and PerformMigration goes to the migration tool. A static initialiser at the end registers the
 * facade and the manager's constants by name, using lambdas that accept std::string where the
 * facade takes string_view.
 */
#include "Tavorine/Core/ClientPrefs/SecurePreferences.h"

#include "Platform/Prefs/PlayerPrefs.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Core/Text/InvariantNumbers.h"
#include "Tavorine/Core/ClientPrefs/PlayerPrefsMigrationTool.h"
#include "Tavorine/Core/ClientPrefs/SecurePreferenceManager.h"

namespace Client::Utils {
namespace {

using DataType = SecurePreferenceManager::DataType;

// The test runs on every call, so whichever facade call happens to come first initialises the
// manager; callers need no set-up step of their own.
SecurePreferenceManager& Manager() {
  SecurePreferenceManager& m = SecurePreferenceManager::Instance();
  if (!m.IsInitialized()) m.Initialize();
  return m;
}

}  // namespace

void SecurePreferences::SetString(std::string_view key, std::string_view value) {
  Manager().SetString(key, value, DataType::Normal, "");
}
// The type of the third argument picks the overload: a number is a data type, text is a category.
// No overload takes both, so a value with a category is written as Normal.
void SecurePreferences::SetString(std::string_view key, std::string_view value, int dataType) {
  Manager().SetString(key, value, dataType, "");
}
// With category "ui" and key "volume" the entry is read back as "ui_volume"; the getters have no
// category parameter that would build this name.
void SecurePreferences::SetString(std::string_view key, std::string_view value, std::string_view category) {
  Manager().SetString(key, value, DataType::Normal, category);
}
std::string SecurePreferences::GetString(std::string_view key, std::string_view defaultValue) {
  return Manager().GetString(key, defaultValue);
}
void SecurePreferences::SetInt(std::string_view key, int value) {
  Manager().SetString(key, Tavorine::FormatInt32(value), DataType::Normal, "");
}
void SecurePreferences::SetInt(std::string_view key, int value, std::string_view category) {
  Manager().SetString(key, Tavorine::FormatInt32(value), DataType::Normal, category);
}
int SecurePreferences::GetInt(std::string_view key, int defaultValue) { return Manager().GetInt(key, defaultValue); }
// The text must carry enough digits for GetFloat to parse the same float again. A fixed
// two-decimal format, for example, would lose the last digit of 0.125.
void SecurePreferences::SetFloat(std::string_view key, float value) {
  Manager().SetString(key, Tavorine::FormatFloatRoundTrip(value), DataType::Normal, "");
}

// Tries the manager's text first. Text that is present but does not parse, such as "abc", is not
// an error: control falls through to the checks on the plain store entry.
float SecurePreferences::GetFloat(std::string_view key, float defaultValue) {
  if (auto text = Manager().TryGetString(key))
    if (auto v = Tavorine::ParseFloat(*text)) return *v;
  // The default is returned without being stored, so a caller that later passes another default
  // gets that one.
  if (!plat::PlayerPrefs::HasKey(key)) return defaultValue;
  // Only a float entry is an earlier build's value; anything else would be overwritten with the
  // default, so it is left alone.
  if (plat::PlayerPrefs::KindOf(key) != plat::IPreferenceStore::Kind::Float) return defaultValue;
  // The old value is read before SetFloat writes to the same key. A plain 0.5 is returned as 0.5
  // and also rewritten as the manager's text, the form that the first step above looks for.
  const float v = plat::PlayerPrefs::GetFloat(key, defaultValue);
  SetFloat(key, v);
  return v;
}

void SecurePreferences::DeleteKey(std::string_view key) { Manager().DeleteKey(key); }
void SecurePreferences::DeleteAll() { Manager().DeleteAll(); }
void SecurePreferences::SetDebugMode(bool enabled) { Manager().SetDebugMode(enabled); }
// True for an entry of whatever kind, so it does not promise that a typed getter can read it:
// GetFloat may still return its default for such a key.
bool SecurePreferences::HasKey(std::string_view key) { return plat::PlayerPrefs::HasKey(key); }
bool SecurePreferences::PerformMigration() { return PlayerPrefsMigrationTool::ExecuteMigration(); }
bool SecurePreferences::MigrateKey(std::string_view oldKey, std::string_view newCategory) {
  return Manager().MigrateOldData(oldKey, newCategory);
}
bool SecurePreferences::MigrateKeyInt(std::string_view oldKey, std::string_view newCategory) {
  return Manager().MigrateOldDataInt(oldKey, newCategory);
}

}  // namespace Client::Utils

// What the game-rules module reaches by name: the facade and the constants of the manager.
namespace Client::Utils {
namespace {

using Categories = SecurePreferenceManager::Categories;

// StaticField takes an address, so each constant needs an object that lives as long as the
// program. These must stay above kRegistered: initialisation within a file runs in order of
// definition, and registration should not receive strings that are not yet constructed.
const std::string kEmail(Categories::Email), kChat(Categories::Chat), kPrivate(Categories::PrivateSettings),
    kSettings(Categories::GameSettings), kUI(Categories::UIPreferences), kBag(Categories::Bag),
    kActivity(Categories::Activity), kPlayer(Categories::Player);
const int kSensitive = DataType::Sensitive, kNormal = DataType::Normal, kCritical = DataType::Critical;

plat::Type& RegisterStatic(const char* name, const std::type_info& id) {
  return plat::TypeRegistry::Get().Register({name, std::string(plat::kFrameworkAssembly), plat::TypeKind::Class,
                                             plat::TypeOrigin::Framework, nullptr, &id});
}

// Names labels the parameters of the member added just before it, so the two must stay together
// when the chain is edited. DeleteAll and PerformMigration take no arguments and have no Names.
bool RegisterSecurePreferences() {
  using S = SecurePreferences;
  using Str = const std::string&;
  plat::TypeBuilder<S> b(RegisterStatic("Client.Utils.SecurePreferences", typeid(S)));
  b.StaticFn("SetString", [](Str k, Str v) { S::SetString(k, v); })
      .Names({"key", "value"})
      .StaticFn("SetString", [](Str k, Str v, int dataType) { S::SetString(k, v, dataType); })
      .Names({"key", "value", "dataType"})
      .StaticFn("SetString", [](Str k, Str v, Str category) { S::SetString(k, v, std::string_view(category)); })
      .Names({"key", "value", "category"})
      .StaticFn("GetString", [](Str k, Str d) { return S::GetString(k, d); })
      .Names({"key", "defaultValue"})
      .StaticFn("SetInt", [](Str k, int v) { S::SetInt(k, v); })
      .Names({"key", "value"})
      .StaticFn("SetInt", [](Str k, int v, Str category) { S::SetInt(k, v, category); })
      .Names({"key", "value", "category"})
      .StaticFn("GetInt", [](Str k, int d) { return S::GetInt(k, d); })
      .Names({"key", "defaultValue"})
      .StaticFn("SetFloat", [](Str k, float v) { S::SetFloat(k, v); })
      .Names({"key", "value"})
      .StaticFn("GetFloat", [](Str k, float d) { return S::GetFloat(k, d); })
      .Names({"key", "defaultValue"})
      .StaticFn("DeleteKey", [](Str k) { S::DeleteKey(k); })
      .Names({"key"})
      .StaticFn("HasKey", [](Str k) { return S::HasKey(k); })
      .Names({"key"})
      .Static("DeleteAll", &S::DeleteAll)
      .Static("SetDebugMode", &S::SetDebugMode)
      .Names({"enabled"})
      .Static("PerformMigration", &S::PerformMigration)
      .StaticFn("MigrateKey", [](Str k, Str c) { return S::MigrateKey(k, c); })
      .Names({"oldKey", "newCategory"})
      .StaticFn("MigrateKeyInt", [](Str k, Str c) { return S::MigrateKeyInt(k, c); })
      .Names({"oldKey", "newCategory"});

  // The "+" in the registered name separates the outer class from the type nested in it.
  plat::TypeBuilder<Categories> c(RegisterStatic("Client.Utils.SecurePreferenceManager+Categories", typeid(Categories)));
  c.StaticField("Email", &kEmail)
      .StaticField("Chat", &kChat)
      .StaticField("PrivateSettings", &kPrivate)
      .StaticField("GameSettings", &kSettings)
      .StaticField("UIPreferences", &kUI)
      .StaticField("Bag", &kBag)
      .StaticField("Activity", &kActivity)
      .StaticField("Player", &kPlayer);
  plat::TypeBuilder<DataType> d(RegisterStatic("Client.Utils.SecurePreferenceManager+DataType", typeid(DataType)));
  d.StaticField("Sensitive", &kSensitive).StaticField("Normal", &kNormal).StaticField("Critical", &kCritical);
  return true;
}

// The result serves only to give this constant an initialiser, which is what runs the
// registration.
[[maybe_unused]] const bool kRegistered = RegisterSecurePreferences();

}  // namespace
}  // namespace Client::Utils
