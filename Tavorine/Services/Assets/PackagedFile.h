#pragma once
// Synchronous reads of packaged files: the read-only content folder lives inside the installed
// package (or the expansion file) as zip entries "assets/<relative path>", and a hot-fix copy
// under the hot-fix folder may stand in for one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tavorine {

using FileBytes = std::vector<std::uint8_t>;

// The part of `path` after the content folder and one separator; none when `path` does not
// contain the folder (or the folder is empty).
std::optional<std::string> RelativeToContent(std::string_view path, std::string_view contentFolder);

// The whole file; std::system_error naming it when it cannot be read.
FileBytes ReadPlainFile(const std::string& path);

// One entry of a zip archive; none (with an error logged) when the archive cannot be opened,
// none (quietly) when the entry is not in it.
std::optional<FileBytes> ReadZipEntry(const std::string& zipPath, const std::string& entry);

}  // namespace Tavorine
