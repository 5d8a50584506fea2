#pragma once
// File helpers of the service locator: MD5 of a file and the hot-fix override of packaged paths.
#include <cstdint>
#include <string>
#include <string_view>

#include "Tavorine/Core/Version/VersionUtil.h"

namespace Tavorine {

class FileUtils {
 public:
  // 32 lower-case hex characters of the file's MD5, read in chunks; "" when it is not a file.
  // Throws std::system_error when an existing file cannot be read.
  static std::string GetFileMd5(const std::string& path);

  // The path a packaged file is loaded from: with a hot-fix number set and `path` inside the
  // read-only content folder ("<contentFolder>/<relative>"), "file://" followed by
  // HotfixRuntimePath + "/" + relative when that copy exists; otherwise `path` as given.
  static std::string ResolveHotfixPath(std::string_view path, std::string_view contentFolder,
                                       const VersionSettings& version, std::int32_t hotfixNumber);
  // The same for the running application's content folder, version and hot-fix number.
  static std::string ResolveHotfixPath(std::string_view path);
};

}  // namespace Tavorine
