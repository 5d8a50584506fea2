#pragma once
// What the engine reports about the application and the device, as one settable record.
//
// Settings file: UTF-8 text, one "key = value" per line; blank lines and lines starting with
// '#' are skipped; blanks around key and value are trimmed; a later line wins. Relative paths
// are taken from the settings file's folder. Keys (the command line takes the same keys as
// "--key value"):
//   content        read-only content folder (the packaged streaming assets)
//   data           persistent data folder
//   cache          temporary cache folder
//   package        the installed application package file
//   app-version    application version text (--version prints the build's own version)
//   identifier     package identifier
//   device-id      unique device identifier
//   platform       running platform name, such as "LinuxPlayer" or "Android"
//   editor         true / false (or 1 / 0)
//   screen-width, screen-height   pixels
//   dpi            screen dots per inch
// The command line also takes "--settings FILE", applied where it stands.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct AppSettings {
  // Empty folders mean the defaults: content "<executable folder>/content", data
  // $XDG_DATA_HOME/<identifier> (else ~/.local/share/<identifier>), cache $XDG_CACHE_HOME/<identifier>
  // (else ~/.cache/<identifier>). An empty device id is derived from the machine id.
  std::string contentPath, persistentDataPath, cachePath, packagePath;
  std::string version = "1.0.0";
  std::string identifier = "com.morlask.ostrelmandavine";
  std::string deviceId;
  std::string platform = "LinuxPlayer";
  bool editor = false;
  int screenWidth = 1920, screenHeight = 1080;
  float dpi = 96.0f;
};

// All throw std::invalid_argument naming the key, line or option at fault; nothing is applied
// from a line or option that fails. Relative paths are resolved against `base`.
void ApplySetting(AppSettings& s, std::string_view key, std::string_view value,
                  const std::filesystem::path& base);
void ApplySettingsText(AppSettings& s, std::string_view text, const std::filesystem::path& base);
// Reads and applies a settings file; also throws when it cannot be read or is larger than this.
inline constexpr std::size_t kMaxSettingsFileBytes = 1 << 20;
void ApplySettingsFile(AppSettings& s, const std::filesystem::path& file);
// Applies the options it knows from argv[1..]; returns the other arguments in order.
std::vector<std::string> ApplyCommandLine(AppSettings& s, int argc, const char* const* argv);

}  // namespace plat
