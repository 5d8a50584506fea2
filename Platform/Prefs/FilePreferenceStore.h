#pragma once
// The preference store of the device: a file (format in PrefTable.h) in the persistent data
// folder, read once when the store is made and rewritten atomically, mode 0600, by Save.
// Changes not saved are lost with the store, as on the engine.
#include <filesystem>

#include "Platform/Prefs/TableStore.h"

namespace plat {

class FilePreferenceStore : public TableStore {
 public:
  static constexpr const char* kFileName = "playerprefs.txt";

  // The file in Application::persistentDataPath().
  FilePreferenceStore();
  // A missing file starts empty; so does an unreadable or corrupt one, with a console error.
  explicit FilePreferenceStore(std::filesystem::path file);

  bool Save() override;
  const std::filesystem::path& File() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace plat
