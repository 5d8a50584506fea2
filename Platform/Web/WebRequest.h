#pragma once
// What a web request asks for and what it brings back.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

using WebHeaders = std::vector<std::pair<std::string, std::string>>;

enum class HttpMethod { Get, Post, Head };

// The URL is "http://" or "https://" (fetched over HTTP/1.1), "file://" followed by a path, or a
// plain path; local paths are read as written (no %-decoding). Redirects are followed between
// http and https only.
struct WebRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  WebHeaders headers;  // sent as given; a "Range" header asks for part of the body
  std::string body;    // POST body, raw bytes
  // When set, the body goes to this file: written to `toFile` + ".part" and renamed into place
  // once the transfer succeeded. An HTTP error keeps its body in memory and the file as it was.
  std::filesystem::path toFile;
  // Continue a transfer of which a part is held: the ".part" file (with toFile) or `held` (in
  // memory). The request then asks for the bytes from the held length on; a 206 answer is
  // appended to what is held, any other success replaces it.
  bool resume = false;
  std::string held;
  std::chrono::milliseconds timeout{0};  // whole transfer; 0 means none
  // HTTP only: a transfer that receives nothing for this long fails as a network error (a stalled
  // server); whole seconds, 0 means never.
  std::chrono::seconds stallTimeout{0};
  // A body larger than this fails the transfer as a network error naming the limit; 0: no limit.
  std::int64_t maxBodyBytes = 0;

  static WebRequest Get(std::string url);
  static WebRequest Head(std::string url);
  static WebRequest Post(std::string url, std::string body, WebHeaders headers = {});
};

struct WebResult {
  // The transfer itself failed: no connection, time-out, abort, a local file not readable or
  // not writable. Then no status, and no body.
  bool networkError = false;
  // The server answered with a status of 400 or more.
  bool httpError = false;
  long status = 0;       // HTTP status; 0 for local files and network errors
  std::string error;     // empty on success; the status line for HTTP errors
  WebHeaders headers;    // of the final response, names as sent
  std::string body;      // bytes (empty when written to a file)
  std::int64_t downloaded = 0;  // bytes held at the end, resumed part included
  std::int64_t total = -1;      // whole length when known

  bool Ok() const { return !networkError && !httpError; }
  // Case-insensitive; the first one of that name.
  std::optional<std::string_view> Header(std::string_view name) const;
};

using WebCallback = std::function<void(const WebResult&)>;

}  // namespace plat
