#pragma once
// The version check of the first screen: what it posts, where, and how it reads the answer.
//
//   POST <server>/login/lran/checkversion.php
//   Content-Type: application/x-www-form-urlencoded      (the server's expectation; the body is JSON)
//   {"version":"1.0.0"}
//
// The answer {"needdownload": bool, "err": string} only ever lets the flow go on, stops it, or
// asks for a new client; nothing in it is run.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Tavorine/Core/Errors.h"

namespace Tavorine {

inline constexpr std::string_view kCheckVersionPath = "/login/lran/checkversion.php";
inline constexpr int kCheckVersionDefaultPort = 82;
// An answer is a few bytes; anything near this is not one.
inline constexpr std::size_t kMaxVersionAnswerBytes = 64 * 1024;

struct CheckVisonRequest {
  std::string version;
};

struct CheckVisonResponse {
  bool needdownload = false;
  std::string err;
};

class VersionAnswerError : public detail::ErrorOver<std::runtime_error> {
 public:
  using ErrorOver::ErrorOver;
};

std::string WriteCheckVisonRequest(const CheckVisonRequest& r);
// Strict: a JSON object; "needdownload" a bool and "err" a string when present (missing members
// keep their defaults, other members are ignored). VersionAnswerError otherwise, also for an
// empty or oversized text.
CheckVisonResponse ParseCheckVisonResponse(std::string_view text);

// The endpoint for the version-server setting: a host name (plain HTTP to port 82, as the servers
// expect), or "http://host[:port]" / "https://host[:port]" with an optional trailing '/'.
// ArgumentError (std::invalid_argument) for anything else (a path, a query, credentials, an unfit host).
std::string VersionEndpoint(std::string_view setting);

}  // namespace Tavorine
