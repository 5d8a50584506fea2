/*
 * Loads the table once at construction and writes it back on Save. Loading runs from ReadAll
 * through DecodePrefs to Replace, and a failure at any stage logs and leaves the table empty.
 * Saving runs from Snapshot through EncodePrefs to WriteFileAtomically.
 */
#include "Platform/Prefs/FilePreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Prefs/AtomicFile.h"

namespace plat {
namespace {

// Nothing when the file cannot be read; `why` then says why (ENOENT included).
std::optional<std::string> ReadAll(const std::filesystem::path& file, int& why) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = errno;
    return std::nullopt;
  }
  std::string out;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved before close, which may change errno.
      why = errno;
      ::close(fd);
      return std::nullopt;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace

FilePreferenceStore::FilePreferenceStore()
    : FilePreferenceStore(std::filesystem::path(Application::persistentDataPath()) / kFileName) {}

FilePreferenceStore::FilePreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
  int err = 0;
  const auto text = ReadAll(file_, err);
  // A missing file is the normal first run, so it logs as information and not as an error.
  if (!text && err == ENOENT) {
    Console::Info("preferences: no file at " + file_.string() + ", starting empty");
    return;
  }
  if (!text) {
    Console::Error("preferences: cannot read " + file_.string() + " (" + std::strerror(err) +
                   "), starting empty");
    return;
  }
  std::string why;
  // An existing file of zero bytes also counts as corrupt, since it has no end line.
  auto table = DecodePrefs(*text, &why);
  if (!table) {
    Console::Error("preferences: " + file_.string() + " is corrupt (" + why + "), starting empty");
    return;
  }
  // Reached only with a fully decoded table, so entries from a damaged file are never partly
  // loaded.
  Replace(std::move(*table));
}

bool FilePreferenceStore::Save() {
  // Snapshot copies the table under its lock, so encoding and disk writes do not block other
  // threads. Changes made meanwhile wait for the next Save.
  const std::string err = WriteFileAtomically(file_, EncodePrefs(Snapshot()));
  if (err.empty()) return true;
  Console::Error("preferences: save failed: " + err);
  return false;
}

}  // namespace plat
