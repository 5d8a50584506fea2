#pragma once
// Version numbers (major*1000000 + minor*10000 + patch*100 + hot-fix) and the folders where
// hot-fix copies of packaged files live: <persistent>/<version>/<hot-fix number>/<relative path>.
#include <cstdint>
#include <string>
#include <string_view>

namespace Tavorine {

// Where the application's version text and persistent data folder come from.
struct VersionSettings {
  std::string version;             // e.g. "1.2.3"
  std::string persistentDataPath;  // no trailing separator
};

class VersionUtil {
 public:
  // The application's version text plus the hot-fix number; parts beyond the third are ignored.
  // Throws FormatError for an empty, non-numeric or out-of-range part.
  static std::int64_t GetVersionNumber(std::string_view appVersion, std::int32_t hotfixNumber);
  // A four-part text: the fourth part stands for the hot-fix number; fewer parts stop the sum.
  static std::int64_t GetVersionNumber(std::string_view version);
  // "a.b.c.d" of a version number.
  static std::string GetVersionStr(std::int64_t versionNumber);

  // The preference key of the hot-fix number: "HotFixVersion_" + version.
  static std::string HotFixKey(std::string_view appVersion);
  // <persistent>/<version>
  static std::string HotfixVersionPath(const VersionSettings& s);
  // <persistent>/<version>/<hot-fix number>
  static std::string HotfixRuntimePath(const VersionSettings& s, std::int32_t hotfixNumber);
  // HotfixRuntimePath/<catalog folder>
  static std::string HotfixContentorixPath(const VersionSettings& s, std::int32_t hotfixNumber,
                                           std::string_view catalogFolder);

  // The same for the running application (plat::Application), with the hot-fix number kept in
  // the framework preferences under HotFixKey(); read again on every call.
  static VersionSettings Current();
  static std::int32_t HotfixNumber();
  // Not saved at once, like every preference setter.
  static void SetHotfixNumber(std::int32_t number);
  static bool HasHotfix() { return HotfixNumber() != 0; }
  static std::string HotFixKey();
  static std::string HotfixVersionPath();
  static std::string HotfixRuntimePath();
  static std::string HotfixContentorixPath(std::string_view catalogFolder);
  static std::int64_t GetVersionNumber();
  static std::string GetVersionStr();
  // The platform name as the content catalog service names it.
  static std::string GetPlatform();
};

}  // namespace Tavorine
