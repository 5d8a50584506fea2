#pragma once
#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder under the system temp directory, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  std::filesystem::path path_;
};

// Writes bytes to a file, creating parent folders.
void WriteFile(const std::filesystem::path& p, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& p);

}  // namespace testsupport
