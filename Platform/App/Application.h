#pragma once
// Application and device information for the whole process, read from any thread.
// Folders are created on their first read after they are set; the content folder is never
// created (it is packaged and read-only).
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/App/AppSettings.h"

namespace plat {

class Application {
 public:
  // Replace all settings (tests, hosts). Reset restores the defaults.
  static void Configure(const AppSettings& s);
  static void Reset();
  static AppSettings Settings();

  // Both apply everything or nothing, and throw std::invalid_argument on a bad file or option.
  static void LoadSettingsFile(const std::filesystem::path& file);
  // Returns the arguments it does not know (argv[0] excluded), for the host to read.
  static std::vector<std::string> ParseCommandLine(int argc, const char* const* argv);

  static std::string streamingAssetsPath();
  static std::string persistentDataPath();
  static std::string temporaryCachePath();
  static std::string packagePath();
  static std::string version();
  static std::string identifier();
  static std::string deviceUniqueIdentifier();
  static std::string platform();
  static bool isEditor();
  static int screenWidth();
  static int screenHeight();
  static float dpi();
};

}  // namespace plat
