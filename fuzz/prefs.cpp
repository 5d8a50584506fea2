// The preference file and the encrypted preference values in it: a table or an error; a table
// re-encodes to text that decodes to the same table. A stored value that fails its check reads
// as the default, and no read rewrites an entry that holds no value of its type.
#include "FuzzSupport.h"
#include "Platform/Prefs/MemoryPreferenceStore.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Platform/Prefs/PrefTable.h"
#include "Tavorine/Core/ClientPrefs/SecurePreferences.h"
#include "Tavorine/Core/Prefs/SecurePlayerPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::string_view text = fuzz::Text(data, size);
  if (auto t = plat::DecodePrefs(text)) {
    auto back = plat::DecodePrefs(plat::EncodePrefs(*t));
    fuzz::Check(back.has_value() && plat::EncodePrefs(*back) == plat::EncodePrefs(*t));
  }
  static const bool installed = [] {
    plat::PlayerPrefs::SetStore(std::make_shared<plat::MemoryPreferenceStore>());
    return true;
  }();
  (void)installed;
  for (std::string_view prefix : {Tavorine::SecurePlayerPrefs::Prefix, Tavorine::SecurePlayerPrefs::LegacyPrefix}) {
    plat::PlayerPrefs::SetString("k", std::string(prefix) + std::string(text));
    (void)Tavorine::SecurePlayerPrefs::GetString("k", "default");
    (void)Tavorine::SecurePlayerPrefs::GetInt("k", 3);
  }
  // The client's entries: the text after "SPM_V1|" as stored, and the whole text as an entry.
  for (std::string entry : {"SPM_V1|" + std::string(text), std::string(text)}) {
    plat::PlayerPrefs::SetString("c", entry);
    (void)Client::Utils::SecurePreferences::GetString("c", "default");
    (void)Client::Utils::SecurePreferences::GetInt("c", 3);
    (void)Client::Utils::SecurePreferences::GetFloat("c", 1.0f);
    fuzz::Check(plat::PlayerPrefs::GetString("c", "") == entry);  // reads leave entries as they are
  }
  plat::PlayerPrefs::DeleteAll();
  return 0;
}
