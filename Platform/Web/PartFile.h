#pragma once
// The file a download is written to: "<target>.part" until the transfer succeeded, then
// renamed into place, so a target file is never a cut-off download. A failed transfer keeps
// the part for a later resume.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace plat::web {

class PartFile {
 public:
  explicit PartFile(std::filesystem::path target);
  ~PartFile();
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  // Bytes of an earlier part, 0 when there is none.
  std::int64_t HeldSize() const;
  // Each returns empty on success, else what failed.
  std::string Open(bool append);
  std::string Write(const char* data, std::size_t n);
  std::string Commit();  // opens (truncating) when never opened; flushes, closes, renames
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  std::int64_t Size() const { return size_; }

 private:
  std::filesystem::path target_, part_;
  int fd_ = -1;
  std::int64_t size_ = 0;
};

}  // namespace plat::web
