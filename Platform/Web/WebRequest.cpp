/*
 * Builds requests by method and looks up response headers.
 */
#include "Platform/Web/WebRequest.h"

#include <strings.h>

namespace plat {

WebRequest WebRequest::Get(std::string url) {
  WebRequest r;
  r.url = std::move(url);
  return r;
}

WebRequest WebRequest::Head(std::string url) {
  WebRequest r;
  r.method = HttpMethod::Head;
  r.url = std::move(url);
  return r;
}

WebRequest WebRequest::Post(std::string url, std::string body, WebHeaders headers) {
  WebRequest r;
  r.method = HttpMethod::Post;
  r.url = std::move(url);
  r.body = std::move(body);
  r.headers = std::move(headers);
  return r;
}

// Lengths are compared first, so a mere prefix does not match: "Content" misses "Content-Length".
// The view points into this result's headers and is valid only while they stay unchanged.
std::optional<std::string_view> WebResult::Header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (k.size() == name.size() && strncasecmp(k.data(), name.data(), k.size()) == 0) return v;
  return std::nullopt;
}

}  // namespace plat
