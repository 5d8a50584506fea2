/*
 * Writes a download beside its target and moves it into place at the end. The order is Open, any
 * number of Writes, then Commit; closing without Commit leaves the part on disk, where HeldSize
 * finds it for a resume.
 */
#include "Platform/Web/PartFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace plat::web {
namespace {

std::string Why(const char* what, const std::filesystem::path& p) {
  return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}

}  // namespace

PartFile::PartFile(std::filesystem::path target)
    : target_(std::move(target)), part_(target_.string() + ".part") {}

PartFile::~PartFile() { Close(); }

std::int64_t PartFile::HeldSize() const {
  struct stat st {};
  if (::stat(part_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return st.st_size;
}

std::string PartFile::Open(bool append) {
  Close();
  std::error_code ec;
  if (target_.has_parent_path()) std::filesystem::create_directories(target_.parent_path(), ec);
  fd_ = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0600);
  if (fd_ < 0) return Why("cannot open", part_);
  struct stat st {};
  // When appending, the count starts at the held length: 300 bytes held and 200 written give 500.
  size_ = ::fstat(fd_, &st) == 0 ? st.st_size : 0;
  return {};
}

std::string PartFile::Write(const char* data, std::size_t n) {
  while (n > 0) {
    // write() may take fewer bytes than asked, so the loop goes on with the rest.
    const ssize_t w = ::write(fd_, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return Why("cannot write", part_);
    }
    data += w;
    n -= static_cast<std::size_t>(w);
    size_ += w;
  }
  return {};
}

std::string PartFile::Commit() {
  // A download with an empty body never opened the part; this still produces an empty target.
  if (fd_ < 0) {
    if (auto e = Open(false); !e.empty()) return e;
  }
  std::string err;
  if (::fsync(fd_) != 0) err = Why("cannot flush", part_);
  if (::close(fd_) != 0 && err.empty()) err = Why("cannot close", part_);
  fd_ = -1;
  // Renaming comes last, so a failed flush or close leaves the old target untouched.
  if (err.empty() && ::rename(part_.c_str(), target_.c_str()) != 0) err = Why("cannot move into", target_);
  return err;
}

void PartFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace plat::web
