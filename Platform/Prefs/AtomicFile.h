#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

// Replaces `file` with `bytes` so that a crash or a failed write leaves either the old file or
// the new one, never a mix: a temp file beside it, fsync, rename over, fsync of the folder.
// Returns empty on success, else what failed (the old file is then untouched).
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                mode_t mode = 0600);

}  // namespace plat
