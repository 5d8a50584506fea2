/*
 * Extracts zip archives in two ways: one returns a result text, the other runs on a detached
 * thread and reports through callbacks. Both go through Extract, which works out and checks each
 * entry's target before it creates folders and writes. The helpers throw ZipError on failure, and
 * the two public methods catch it at the edge. The threaded form opens the archive twice, first to
 * count the files and then to extract them.
 */
#include "Tavorine/Core/Files/ZipUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "Platform/Base/Console.h"
#include "Platform/Base/UniqueFd.h"

namespace fs = std::filesystem;

namespace Tavorine {
namespace {

struct ZipDiscard {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileClose {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Archive = std::unique_ptr<zip_t, ZipDiscard>;
using EntryFile = std::unique_ptr<zip_file_t, ZipFileClose>;

// Thrown inside extraction; turned into the result text or onError at the edge.
struct ZipError {
  std::string message;
};

// Strips white space at both ends: " a.zip\n" gives "a.zip", and a blank string gives an empty
// one.
std::string Trim(const std::string& s) {
  const char* ws = " \t\r\n\v\f";
  auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

Archive Open(const std::string& path) {
  int err = 0;
  zip_t* z = zip_open(Trim(path).c_str(), ZIP_RDONLY, &err);
  if (!z) {
    // zip_open reports only a code, which has to be wrapped in an error object to get its text.
    // The message is copied out before zip_error_fini releases that object.
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    std::string msg = "cannot open archive " + Trim(path) + ": " + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    throw ZipError{msg};
  }
  return Archive(z);
}

std::int64_t EntryCount(zip_t* z) {
  zip_int64_t n = zip_get_num_entries(z, 0);
  if (n < 0) throw ZipError{"cannot list the archive"};
  return n;
}

std::string EntryName(zip_t* z, zip_uint64_t i) {
  const char* name = zip_get_name(z, i, ZIP_FL_ENC_GUESS);
  if (!name) throw ZipError{"cannot read the name of entry " + std::to_string(i)};
  return name;
}

// Zip marks a folder entry by a trailing slash, so "a/" is a folder and "a/b" a file.
bool HasFilePart(std::string_view name) { return !name.empty() && name.back() != '/'; }

bool IsSymlinkEntry(zip_t* z, zip_uint64_t i) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attr = 0;
  if (zip_file_get_external_attributes(z, i, 0, &opsys, &attr) != 0) return false;
  // Unix archivers keep the file mode in the upper 16 bits. Attributes of 0xA1FF0000 shift down to
  // 0xA1FF, whose type bits 0xA000 mean a symbolic link.
  return opsys == ZIP_OPSYS_UNIX && ((attr >> 16) & S_IFMT) == S_IFLNK;
}

// The target of `name` under `root`, or an error naming why the entry is refused. Only "/"
// separates; a backslash is an ordinary character of a name.
fs::path CheckedTarget(const fs::path& root, const std::string& name) {
  if (name.starts_with('/')) throw ZipError{"entry '" + name + "' has an absolute path"};
  fs::path target = root;
  std::size_t start = 0;
  // The bound includes name.size() so that a name ending in a slash yields one last empty step,
  // which is dropped. "a//./b" becomes root/a/b.
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    std::string_view part = std::string_view(name).substr(start, slash == std::string::npos ? slash : slash - start);
    if (part == "..") throw ZipError{"entry '" + name + "' leaves the target folder"};
    if (!part.empty() && part != ".") target /= part;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return target;
}

// Refuses a path that would pass through a symbolic link below `root`: writing through it could
// land anywhere.
void CheckNoLinks(const fs::path& root, const fs::path& target, const std::string& name) {
  // Starts at root without testing root itself, so the target folder may be a link. Steps that do
  // not exist yet are not links and pass.
  fs::path p = root;
  for (const auto& part : target.lexically_relative(root)) {
    p /= part;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(p, ec)))
      throw ZipError{"entry '" + name + "' passes through the link " + p.string()};
  }
}

void CreateFolders(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw ZipError{"cannot create " + dir.string() + ": " + ec.message()};
}

void WriteEntry(zip_t* z, zip_uint64_t i, const fs::path& target) {
  EntryFile in(zip_fopen_index(z, i, 0));
  if (!in) throw ZipError{"cannot read entry " + target.filename().string() + ": " + zip_strerror(z)};
  // O_NOFOLLOW: a link in place of the file is an error, never a redirection.
  plat::UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (out.get() < 0) throw ZipError{"cannot write " + target.string() + ": " + std::strerror(errno)};
  char buf[2048];
  for (;;) {
    zip_int64_t n = zip_fread(in.get(), buf, sizeof buf);
    if (n < 0) throw ZipError{"cannot read entry for " + target.string() + ": " + zip_file_strerror(in.get())};
    if (n == 0) break;
    if (!plat::WriteAll(out.get(), buf, static_cast<std::size_t>(n)))
      throw ZipError{"cannot write " + target.string() + ": " + std::strerror(errno)};
  }
  // A delayed write error may surface only at close, so its result is checked. release gives up
  // ownership first, which keeps the destructor from closing the descriptor again.
  if (::close(out.release()) != 0) throw ZipError{"cannot write " + target.string() + ": " + std::strerror(errno)};
}

std::int64_t CountFiles(const std::string& zipFile) {
  Archive z = Open(zipFile);
  std::int64_t total = 0;
  // Counts by the same test Extract uses to choose what it writes, so the progress count ends at
  // this total when all goes well.
  for (std::int64_t i = 0, n = EntryCount(z.get()); i < n; ++i)
    if (HasFilePart(EntryName(z.get(), static_cast<zip_uint64_t>(i)))) ++total;
  return total;
}

void Extract(const std::string& zipFile, const std::string& fileDir,
             const std::function<void(const std::string&)>& onFile) {
  Archive z = Open(zipFile);
  const fs::path root = fileDir;
  for (std::int64_t i = 0, n = EntryCount(z.get()); i < n; ++i) {
    auto idx = static_cast<zip_uint64_t>(i);
    std::string name = EntryName(z.get(), idx);
    fs::path target = CheckedTarget(root, name);
    if (IsSymlinkEntry(z.get(), idx)) throw ZipError{"entry '" + name + "' is a symbolic link"};
    bool file = HasFilePart(name);
    // A name such as "." has a file part but adds no step to the path, so the target would be the
    // folder itself.
    if (file && target == root) throw ZipError{"entry '" + name + "' names the target folder"};
    // Checked afresh for each entry and before its folders are made, because create_directories
    // would follow a link already on the way.
    CheckNoLinks(root, target, name);
    CreateFolders(file ? target.parent_path() : target);
    // Folder entries end here: they are created but neither written to nor reported through
    // onFile.
    if (!file) continue;
    WriteEntry(z.get(), idx, target);
    if (onFile) onFile(target.string());
  }
}

}  // namespace

std::string ZipUtils::unZipFile(const std::string& targetFile, const std::string& fileDir) {
  try {
    Extract(targetFile, fileDir, {});
    return " ";
  } catch (const ZipError& e) {
    return "1; " + e.message;
  }
}

std::future<void> ZipUtils::unZipFileAsync(const std::string& zipFile, const std::string& fileDir,
                                           ErrorCallback onError, CountCallback onTotalFileCount,
                                           ProgressCallback onProgress) {
  // The strings and callbacks are held by value because the worker can outlive the caller's
  // arguments. An exception other than ZipError, such as one from a callback, is stored in the
  // future by packaged_task.
  std::packaged_task<void()> task([zipFile, fileDir, onError = std::move(onError),
                                   onTotalFileCount = std::move(onTotalFileCount),
                                   onProgress = std::move(onProgress)] {
    std::int64_t total = 0;
    try {
      // A separate pass gives the total before the first file is written. An archive of "a/",
      // "a/b" and "c" reports 2, then progress 1 of 2 and 2 of 2.
      total = CountFiles(zipFile);
    } catch (const ZipError&) {
      if (onError) onError();
      return;
    }
    if (onTotalFileCount) onTotalFileCount(total);
    std::int64_t done = 0;
    try {
      Extract(zipFile, fileDir, [&](const std::string& path) {
        if (onProgress) onProgress(++done, total, path);
      });
    } catch (const ZipError& e) {
      plat::Console::Error("unZipFileAsync: " + e.message);
      if (onError) onError();
    }
  });
  // The future has to be taken before the task is moved into the thread.
  std::future<void> f = task.get_future();
  // Detached so that dropping the future never blocks the caller.
  std::thread(std::move(task)).detach();
  return f;
}

}  // namespace Tavorine
