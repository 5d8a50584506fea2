/*
 * Runs one HTTP request through a libcurl easy handle, with an optional resume and a body kept in
 * memory or written to a file. Setup turns the request into curl options; curl then calls OnHeader
 * for header lines and OnBody for chunks of the body, and Finish turns the outcome into a
 * WebResult. Decide runs at the first chunk, or in Finish when a successful transfer had none, and
 * chooses where the body goes and whether it continues the held part. The counters and the abort
 * flag in op_ are atomics, while op_->received is touched only under op_->mu.
 */
#include "Platform/Web/HttpTransfer.h"

#include <strings.h>

#include <charconv>
#include <tuple>

namespace plat::web {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

bool Unsafe(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// The sizes are compared first because a string_view need not end in a zero byte. Case is ignored,
// as HTTP header names require.
bool HasHeader(const WebHeaders& h, std::string_view name) {
  for (const auto& [k, v] : h)
    if (k.size() == name.size() && strncasecmp(k.data(), name.data(), k.size()) == 0) return true;
  return false;
}

// "bytes START-END/TOTAL" (TOTAL may be "*"): START and TOTAL (-1 when unknown).
std::optional<std::pair<std::int64_t, std::int64_t>> ContentRange(std::string_view v) {
  if (!v.starts_with("bytes ")) return std::nullopt;
  v.remove_prefix(6);
  const auto dash = v.find('-'), slash = v.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || dash > slash) return std::nullopt;
  std::int64_t start = 0, total = -1;
  const auto s = v.substr(0, dash);
  if (std::from_chars(s.data(), s.data() + s.size(), start).ec != std::errc()) return std::nullopt;
  const auto t = v.substr(slash + 1);
  if (t != "*" && std::from_chars(t.data(), t.data() + t.size(), total).ec != std::errc()) return std::nullopt;
  return std::pair{start, total};
}

}  // namespace

HttpTransfer::HttpTransfer(std::shared_ptr<OpState> op) : op_(std::move(op)) {}

// The handle goes first, since it still points at the header list.
HttpTransfer::~HttpTransfer() {
  if (easy_) curl_easy_cleanup(easy_);
  if (headers_) curl_slist_free_all(headers_);
}

// Returns an error text, empty on success. Call it once, and keep the object where it is until
// curl is done: the handle holds pointers to this object and to its error buffer.
std::string HttpTransfer::Setup() {
  const WebRequest& r = op_->req;
  easy_ = curl_easy_init();
  if (!easy_) return "cannot start a transfer";
  for (const auto& [k, v] : r.headers) {
    // A line break would let a value smuggle in further headers or a second request.
    if (k.empty() || Unsafe(k) || Unsafe(v) || k.find(':') != std::string::npos)
      return "invalid request header '" + k + "'";
    // curl drops "Name:" with an empty value; "Name;" sends it empty.
    headers_ = curl_slist_append(headers_, (v.empty() ? k + ";" : k + ": " + v).c_str());
  }
  // An empty Expect header keeps curl from adding its own "Expect: 100-continue" and waiting for
  // an answer before it sends a larger body.
  if (!HasHeader(r.headers, "Expect")) headers_ = curl_slist_append(headers_, "Expect:");

  curl_easy_setopt(easy_, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 32L);
  curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // Keeps curl from using signals, which act on the whole process and do not suit several threads.
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errbuf_);
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  if (r.timeout.count() > 0) curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeout.count()));
  if (r.stallTimeout.count() > 0) {
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, static_cast<long>(r.stallTimeout.count()));
  }

  switch (r.method) {
    case HttpMethod::Head: curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L); break;
    case HttpMethod::Post:
      curl_easy_setopt(easy_, CURLOPT_POST, 1L);
      // curl does not copy these bytes, so the request body must stay unchanged until the transfer
      // ends. The explicit size below allows zero bytes in it.
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, r.body.data());
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
      break;
    case HttpMethod::Get: break;
  }

  const bool file = !r.toFile.empty() && r.method != HttpMethod::Head;
  if (file) file_.emplace(r.toFile);
  if (r.resume && r.method != HttpMethod::Head) {
    offset_ = file ? file_->HeldSize() : static_cast<std::int64_t>(r.held.size());
    if (!file) {
      std::lock_guard lk(op_->mu);
      op_->received = r.held;
    }
    // With 500 bytes held the range is "500-", everything from byte 500 on. With nothing held no
    // range is sent.
    if (offset_ > 0) {
      range_ = std::to_string(offset_) + "-";
      curl_easy_setopt(easy_, CURLOPT_RANGE, range_.c_str());
    }
    op_->downloaded.store(offset_);
  }
  return {};
}

long HttpTransfer::Status() const {
  long code = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t n, void* self) {
  auto* t = static_cast<HttpTransfer*>(self);
  const std::string_view line = Trim(std::string_view(data, size * n));
  if (line.starts_with("HTTP/")) {  // a new response (after a redirect or an interim answer)
    t->statusLine_ = line;
    // Keeps the headers of a redirect out of the final answer's.
    t->respHeaders_.clear();
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
    t->respHeaders_.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  return size * n;
}

bool HttpTransfer::Decide() {
  decided_ = true;
  const long status = Status();
  curl_off_t length = -1;
  curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  std::int64_t total = length >= 0 ? length : -1;
  bool append = false;
  // Only a 206 can continue the held part. A server that ignores the range answers 200 with the
  // whole body.
  if (offset_ > 0 && status == 206) {
    // Plain values rather than an optional pair: GCC's release build sees the pair as maybe unset.
    bool haveRange = false;
    std::int64_t rangeStart = -1, rangeTotal = -1;
    for (const auto& [k, v] : respHeaders_) {
      if (strcasecmp(k.c_str(), "Content-Range") != 0) continue;
      const auto cr = ContentRange(v);
      haveRange = cr.has_value();
      if (cr) std::tie(rangeStart, rangeTotal) = *cr;
    }
    // Appending anywhere but at the held end would corrupt the body.
    if (!haveRange || rangeStart != offset_) {
      localError_ = "the server resumed at another offset than " + std::to_string(offset_);
      return false;
    }
    append = true;
    total = rangeTotal;
  }
  if (!append) offset_ = 0;  // the whole body comes again
  // Content-Length covers only the part being sent: 500 held and 500 to come make 1000 when the
  // range gives no total.
  if (append && total < 0 && length >= 0) total = offset_ + length;
  op_->total.store(total);
  op_->downloaded.store(offset_);
  // An error page is no part of the resource: it stays in memory and the file is left alone.
  toMemory_ = !file_ || status >= 400;
  if (toMemory_) {
    // Setup may have put held bytes in received; a full body or an error page must not land behind
    // them.
    if (!append) {
      std::lock_guard lk(op_->mu);
      op_->received.clear();
    }
    return true;
  }
  localError_ = file_->Open(append);
  return localError_.empty();
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t n, void* self) {
  auto* t = static_cast<HttpTransfer*>(self);
  const size_t bytes = size * n;
  if (t->op_->aborted.load(std::memory_order_relaxed)) return CURL_WRITEFUNC_ERROR;
  if (!t->decided_ && !t->Decide()) return CURL_WRITEFUNC_ERROR;
  // downloaded starts at the resume offset, so held bytes count against the limit. With 900 held
  // and a limit of 1000, a chunk of 200 is refused before any of it is stored.
  if (const std::int64_t cap = t->op_->req.maxBodyBytes;
      cap > 0 && t->op_->downloaded.load(std::memory_order_relaxed) + static_cast<std::int64_t>(bytes) > cap) {
    t->localError_ = "the answer is larger than " + std::to_string(cap) + " bytes";
    return CURL_WRITEFUNC_ERROR;
  }
  if (t->toMemory_) {
    std::lock_guard lk(t->op_->mu);
    t->op_->received.append(data, bytes);
  } else {
    t->localError_ = t->file_->Write(data, bytes);
    if (!t->localError_.empty()) return CURL_WRITEFUNC_ERROR;
  }
  t->op_->downloaded.fetch_add(static_cast<std::int64_t>(bytes), std::memory_order_relaxed);
  return bytes;
}

WebResult HttpTransfer::Finish(CURLcode code) {
  WebResult r;
  const long status = Status();
  // An empty body never reaches OnBody, so the choice is made here; a file download then still
  // opens its file before Commit.
  if (code == CURLE_OK && !decided_ && op_->req.method != HttpMethod::Head && !Decide()) code = CURLE_WRITE_ERROR;
  // The order matters: an abort or a local error can also make curl report a write error, which
  // would hide the real cause.
  if (op_->aborted.load()) {
    r.networkError = true;
    r.error = "Request aborted";
  } else if (!localError_.empty()) {
    r.networkError = true;
    r.error = localError_;
  } else if (code != CURLE_OK) {
    r.networkError = true;
    r.error = errbuf_[0] ? errbuf_ : curl_easy_strerror(code);
  } else {
    r.status = status;
    r.headers = std::move(respHeaders_);
    if (status >= 400) {
      r.httpError = true;
      r.error = statusLine_.empty() ? "HTTP error " + std::to_string(status) : statusLine_;
    }
  }
  // After a network error this block is skipped, and bytes already received in memory stay in
  // op_->received.
  if (!r.networkError) {
    {
      std::lock_guard lk(op_->mu);
      if (toMemory_) r.body = std::move(op_->received);
    }
    r.downloaded = op_->downloaded.load();
    r.total = op_->total.load();
    if (op_->req.method == HttpMethod::Head) {
      curl_off_t length = -1;
      curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      r.total = length >= 0 ? length : -1;
      r.downloaded = 0;
    } else if (file_ && !toMemory_) {
      if (auto err = file_->Commit(); !err.empty()) {
        // A failed Commit drops the status and headers gathered so far and reports a network error
        // instead.
        WebResult f;
        f.networkError = true;
        f.error = err;
        return f;
      }
    }
  } else if (file_) {
    file_->Close();  // the part stays for a resume
  }
  return r;
}

}  // namespace plat::web
