/*
 * Answers requests for local files with blocking reads and shapes the outcome like an HTTP result,
 * with a length header and byte counts. A URL is first reduced to a path. The file is then read
 * whole into memory and, when a target file is set, passed on through PartFile.
 */
#include "Platform/Web/LocalFetch.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Platform/Web/OpState.h"
#include "Platform/Web/PartFile.h"

namespace plat::web {
namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && strncasecmp(s.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

bool IsHttp(std::string_view url) {
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

std::optional<std::string> LocalPath(std::string_view url) {
  if (StartsWithNoCase(url, "file://")) {
    std::string_view rest = url.substr(7);
    if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(9);
    return std::string(rest);
  }
  if (url.find("://") != std::string_view::npos) return std::nullopt;
  return std::string(url);
}

WebResult FetchLocal(const WebRequest& req, const std::string& path) {
  auto fail = [&](const char* what) { return Failure(std::string(what) + " " + path + ": " + std::strerror(errno)); };
  if (path.empty()) return Failure("empty path");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail("cannot open");
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    // Opening a directory read-only succeeds, so errno has to be set here for the message to name
    // the reason.
    if (S_ISDIR(st.st_mode)) errno = EISDIR;
    // The text is built before close(), which may overwrite errno.
    const WebResult r = fail("cannot read");
    ::close(fd);
    return r;
  }
  WebResult r;
  if (req.method != HttpMethod::Head) {
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        const WebResult f = fail("cannot read");
        ::close(fd);
        return f;
      }
      r.body.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  // Counts the bytes really read, so the length matches the body even if the file changed size
  // after fstat.
  const std::int64_t size = req.method == HttpMethod::Head ? st.st_size : static_cast<std::int64_t>(r.body.size());
  r.headers.emplace_back("Content-Length", std::to_string(size));
  r.downloaded = req.method == HttpMethod::Head ? 0 : size;
  r.total = size;
  if (!req.toFile.empty() && req.method != HttpMethod::Head) {
    PartFile out(req.toFile);
    std::string err = out.Open(false);
    if (err.empty()) err = out.Write(r.body.data(), r.body.size());
    if (err.empty()) err = out.Commit();
    if (!err.empty()) return Failure(err);
    r.body.clear();
  }
  return r;
}

}  // namespace plat::web
