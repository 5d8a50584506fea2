#pragma once
// Zip extraction for downloaded archives. Entry names come from outside: an absolute name, a
// ".." step, a symbolic-link entry, or a path that would pass through a link already in the
// target folder is refused before anything is written for it, so nothing lands outside it.
#include <cstdint>
#include <functional>
#include <future>
#include <string>

namespace Tavorine {

class ZipUtils {
 public:
  using ErrorCallback = std::function<void()>;
  using CountCallback = std::function<void(std::int64_t total)>;
  using ProgressCallback = std::function<void(std::int64_t done, std::int64_t total, const std::string& path)>;

  // Extracts every entry in archive order under `fileDir`. " " when all went well, otherwise
  // "1; " and the error (entries before the failing one stay written).
  static std::string unZipFile(const std::string& targetFile, const std::string& fileDir);

  // The same on a worker thread: counts the file entries (onTotalFileCount), then extracts,
  // calling onProgress after each written file. All three callbacks run on the worker; the
  // caller hands their effects to the main thread. A failure calls onError and ends the task.
  static std::future<void> unZipFileAsync(const std::string& zipFile, const std::string& fileDir,
                                          ErrorCallback onError, CountCallback onTotalFileCount,
                                          ProgressCallback onProgress);
};

}  // namespace Tavorine
