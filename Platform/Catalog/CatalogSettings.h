#pragma once
// The catalog service's settings file ("settings.json"):
//
//   { "remoteCatalogUrl": "http://cdn.example/content/catalog.json",
//     "remoteContentUrl": "http://cdn.example/content/",
//     "downloadFolder":   "{persistent}/{version}/0/Contentorix",
//     "stallTimeoutSeconds": 30 }
//
// All members are optional. Without "remoteCatalogUrl" there is nothing to update from.
// "remoteContentUrl" is where the files named by the catalog are fetched (joined with their
// relative paths); by default the folder of "remoteCatalogUrl". URLs are http://, https:// or
// file://. "downloadFolder" receives downloaded files and the updated catalog; it may use
// {persistent}, {content} and {version} (the application's folders and version text), and a
// relative folder is taken from the settings file's folder. Default: "{persistent}/Contentorix".
// "stallTimeoutSeconds" (1 to 3600, default 30): a download that receives nothing for that long
// fails as a network error.
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

struct CatalogSettings {
  std::filesystem::path file;  // the settings file read; empty: none, defaults
  std::string remoteCatalogUrl;
  std::string remoteContentUrl;  // ends with '/' when set
  std::filesystem::path downloadFolder;
  int stallTimeoutSeconds = 30;
};

// What the placeholders stand for.
struct SettingsContext {
  std::string persistent, content, version;
};

CatalogSettings DefaultCatalogSettings(const SettingsContext& ctx);
// Throws CatalogError naming the member at fault.
CatalogSettings ParseCatalogSettings(std::string_view json, const std::filesystem::path& file,
                                     const SettingsContext& ctx);

}  // namespace plat
