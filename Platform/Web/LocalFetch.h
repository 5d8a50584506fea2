#pragma once
// Requests for "file://" URLs and plain paths, answered from the file system.
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Web/WebRequest.h"

namespace plat::web {

bool IsHttp(std::string_view url);
// The path of a "file://" URL or a plain path; nothing for any other URL.
std::optional<std::string> LocalPath(std::string_view url);
// Reads the whole file (HEAD: only its length); Range and resume do not apply.
WebResult FetchLocal(const WebRequest& req, const std::string& path);

}  // namespace plat::web
