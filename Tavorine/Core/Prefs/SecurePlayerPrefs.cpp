/*
 * Stores each preference as encrypted, authenticated text and converts older entries while reading
 * them. The setters format the value as text, and SetString seals it and writes it to the engine
 * store. The getters share Read, which sorts an entry into encrypted or plain, parses it, and
 * rewrites it if it is in an old form. Keys are derived afresh for each operation, so no state is
 * held here between calls.
 */
#include "Tavorine/Core/Prefs/SecurePlayerPrefs.h"

#include <optional>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Prefs/PlayerPrefs.h"
#include "Tavorine/Core/Crypto/Crypto.h"
#include "Tavorine/Core/Text/InvariantNumbers.h"
#include "Tavorine/Core/Prefs/SecurePrefsKeyMaterial.h"

namespace Tavorine {
namespace {

using plat::IPreferenceStore;
using plat::PlayerPrefs;

std::string GetDeviceScope() {
  std::string id = plat::Application::deviceUniqueIdentifier();
  // A fixed fallback keeps the derived keys the same from run to run when the platform reports no
  // identifier.
  return id.empty() ? "unknown-device" : id;
}

crypto::Digest DeriveKey(std::string_view purpose, bool includeDeviceScope) {
  return crypto::DeriveContextKey(kSecurePrefsKeyMaterial, plat::Application::identifier(),
                                  includeDeviceScope ? "|" + GetDeviceScope() : std::string(), purpose);
}

std::string Encrypt(std::string_view value) {
  crypto::Sealed sealed = crypto::SealCbcHmac(DeriveKey("enc", false), DeriveKey("mac", false), crypto::AsBytes(value));
  crypto::Bytes& block = sealed.ivAndCipher;
  // The tag goes last, where TryDecrypt cuts it off by its fixed length.
  block.insert(block.end(), sealed.tag.begin(), sealed.tag.end());
  return std::string(SecurePlayerPrefs::Prefix) + crypto::Base64Encode(block);
}

// The value text of an "SPP2:" or "SPP1:" entry, or nothing when it does not authenticate or
// decrypt.
std::optional<std::string> TryDecrypt(std::string_view entry) {
  // Only the legacy form mixes in the device, so an "SPP1:" entry carried over from a device with
  // another identifier does not authenticate.
  const bool legacy = entry.starts_with(SecurePlayerPrefs::LegacyPrefix);
  const crypto::Digest enc = DeriveKey("enc", legacy), mac = DeriveKey("mac", legacy);
  // Both prefixes are five characters long, so one length serves for either.
  auto block = crypto::Base64Decode(entry.substr(SecurePlayerPrefs::Prefix.size()));
  // At least one cipher byte must follow the 16 + 32 fixed ones. A genuine entry is longer still:
  // even empty text is padded to a 16-byte block, which makes 64 bytes.
  if (!block || block->size() <= std::size_t(SecurePlayerPrefs::IvSize + SecurePlayerPrefs::MacSize))
    return std::nullopt;
  // For a 64-byte block, the first 32 bytes are IV and cipher and the last 32 are the tag.
  std::span<const std::uint8_t> all(*block);
  auto plain = crypto::OpenCbcHmac(enc, mac, all.first(all.size() - SecurePlayerPrefs::MacSize),
                                   all.last(SecurePlayerPrefs::MacSize));
  if (!plain) return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

// The entry's text when it carries either prefix (compared byte by byte).
std::optional<std::string> TryGetEncryptedValue(std::string_view key) {
  std::string s = PlayerPrefs::GetString(key, "");  // an entry of another kind reads as ""
  if (s.starts_with(SecurePlayerPrefs::Prefix) || s.starts_with(SecurePlayerPrefs::LegacyPrefix)) return s;
  return std::nullopt;
}

void WarnInvalidValue(std::string_view key) {
  plat::Console::Warning("[SecurePlayerPrefs] Ignoring invalid value for key: " + std::string(key));
}

void MigrateLegacyValue(std::string_view key, std::string_view entry, std::string_view value) {
  // Entries already in the current form stop here, so an ordinary read writes nothing.
  if (!entry.starts_with(SecurePlayerPrefs::LegacyPrefix)) return;
  SecurePlayerPrefs::SetString(key, value);
  // Saved at once, unlike a plain setter call, so the conversion does not depend on the caller
  // saving.
  PlayerPrefs::Save();
}

// The typed read: Parse turns the value text into T; Plain reads and rewrites a plain entry.
template <class T, class Parse, class ReadPlain, class Write>
T Read(std::string_view key, T def, IPreferenceStore::Kind kind, Parse parse, ReadPlain readPlain, Write write) {
  if (!PlayerPrefs::HasKey(key)) return def;
  if (auto entry = TryGetEncryptedValue(key)) {
    if (auto text = TryDecrypt(*entry)) {
      // Parsing comes before migration, so a legacy entry that is no valid T stays untouched. The
      // entry records no type: a 7 written by SetInt can also be read by GetString, as "7".
      if (std::optional<T> v = parse(*text)) {
        // The decrypted text itself is sealed again, not a newly formatted value, so its spelling
        // is kept.
        MigrateLegacyValue(key, *entry, *text);
        return *v;
      }
    }
    WarnInvalidValue(key);
    return def;
  }
  // A plain entry of another kind would read as the default; writing that back would destroy
  // the entry, so it is left alone.
  if (PlayerPrefs::KindOf(key) != kind) {
    WarnInvalidValue(key);
    return def;
  }
  T v = readPlain(key, def);
  // The writer is the encrypting setter, so the next read of this key takes the encrypted path
  // above.
  write(key, v);
  PlayerPrefs::Save();
  return v;
}

}  // namespace

std::string_view SecurePlayerPrefs::KeyMaterial() { return kSecurePrefsKeyMaterial; }

int SecurePlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  return Read<int>(
      key, defaultValue, IPreferenceStore::Kind::Int, [](const std::string& t) { return ParseInt32(t); },
      [](std::string_view k, int d) { return PlayerPrefs::GetInt(k, d); }, &SetInt);
}

float SecurePlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  return Read<float>(
      key, defaultValue, IPreferenceStore::Kind::Float, [](const std::string& t) { return ParseFloat(t); },
      [](std::string_view k, float d) { return PlayerPrefs::GetFloat(k, d); }, &SetFloat);
}

std::string SecurePlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  // Any decrypted text is a valid string, so for an encrypted entry only decryption can lead to
  // the default.
  return Read<std::string>(
      key, std::string(defaultValue), IPreferenceStore::Kind::String,
      [](const std::string& t) { return std::optional<std::string>(t); },
      [](std::string_view k, const std::string& d) { return PlayerPrefs::GetString(k, d); },
      [](std::string_view k, const std::string& v) { SetString(k, v); });
}

void SecurePlayerPrefs::SetInt(std::string_view key, int value) { SetString(key, FormatInt32(value)); }

// The round-trip format lets GetFloat return the very value stored, where a shortened text could
// parse to a neighbouring one.
void SecurePlayerPrefs::SetFloat(std::string_view key, float value) { SetString(key, FormatFloatRoundTrip(value)); }

void SecurePlayerPrefs::SetString(std::string_view key, std::string_view value) {
  PlayerPrefs::SetString(key, Encrypt(value));
}

bool SecurePlayerPrefs::HasKey(std::string_view key) {
  if (!PlayerPrefs::HasKey(key)) return false;
  // Checks decryption but not the type, so this can be true while GetInt still returns its default
  // for text that is no integer.
  if (auto entry = TryGetEncryptedValue(key)) return TryDecrypt(*entry).has_value();
  return true;
}

void SecurePlayerPrefs::DeleteKey(std::string_view key) { PlayerPrefs::DeleteKey(key); }
// Clears the whole engine store, including entries that were not written through this class.
void SecurePlayerPrefs::DeleteAll() { PlayerPrefs::DeleteAll(); }
void SecurePlayerPrefs::Save() { PlayerPrefs::Save(); }

}  // namespace Tavorine
