#pragma once
// One HTTP(S) transfer on a curl easy handle, driven by the client's multi handle.
#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

#include "Platform/Web/OpState.h"
#include "Platform/Web/PartFile.h"

namespace plat::web {

class HttpTransfer {
 public:
  explicit HttpTransfer(std::shared_ptr<OpState> op);
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Empty on success, else why the request cannot be sent.
  std::string Setup();
  CURL* Easy() const { return easy_; }
  const std::shared_ptr<OpState>& Op() const { return op_; }
  // The outcome once curl reports the transfer done with `code`.
  WebResult Finish(CURLcode code);

 private:
  static size_t OnHeader(char* data, size_t size, size_t n, void* self);
  static size_t OnBody(char* data, size_t size, size_t n, void* self);
  // At the first body byte (or at the end): where the body goes and from which offset.
  bool Decide();
  long Status() const;

  std::shared_ptr<OpState> op_;
  CURL* easy_ = nullptr;
  curl_slist* headers_ = nullptr;
  char errbuf_[CURL_ERROR_SIZE] = {};
  std::string range_;
  std::string statusLine_;
  WebHeaders respHeaders_;
  std::optional<PartFile> file_;
  std::int64_t offset_ = 0;   // bytes held before this transfer
  bool decided_ = false;
  bool toMemory_ = true;
  std::string localError_;    // a failure on our side that stopped the transfer
};

}  // namespace plat::web
