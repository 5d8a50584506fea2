/*
 * Writes the bytes to a uniquely named temp file, then renames it over the target. The steps form
 * a chain in which the first failure is kept as the error text, and later steps are skipped except
 * closing and removing the temp file.
 */
#include "Platform/Prefs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace plat {
namespace {

// Reads errno, so call it straight after the failing step, before another call can change it.
std::string Why(const char* step, const std::string& path) {
  return std::string(step) + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may accept only part of the data; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, mode_t mode) {
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
  std::error_code ec;
  // The error code is not checked: if the folder is still missing, creating the temp file fails
  // and reports it.
  std::filesystem::create_directories(dir, ec);
  // Placed in the target's folder because rename cannot cross file systems. mkostemp overwrites
  // the X's in place with the real name.
  std::string tmp = file.string() + ".tmp-XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);  // created 0600, so no one reads a half-written file
  if (fd < 0) return Why("cannot create", tmp);
  std::string err;
  if (::fchmod(fd, mode) != 0) err = Why("cannot set the mode of", tmp);
  else if (!WriteAll(fd, bytes)) err = Why("cannot write", tmp);
  else if (::fsync(fd) != 0) err = Why("cannot flush", tmp);
  // Closes on every path, but a close error must not hide an earlier one.
  if (::close(fd) != 0 && err.empty()) err = Why("cannot close", tmp);
  if (err.empty() && ::rename(tmp.c_str(), file.c_str()) != 0) err = Why("cannot replace", file.string());
  if (!err.empty()) {
    ::unlink(tmp.c_str());
    return err;
  }
  // The rename is durable only once the folder entry is.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

}  // namespace plat
