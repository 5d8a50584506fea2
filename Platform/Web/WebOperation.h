#pragma once
// A handle of one running or finished web request. Copies share the request; an empty handle
// answers as not done with nothing received.
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Web/WebRequest.h"

namespace plat {

namespace web {
struct OpState;
}

class WebOperation {
 public:
  WebOperation() = default;
  explicit WebOperation(std::shared_ptr<web::OpState> st) : st_(std::move(st)) {}

  bool Valid() const { return st_ != nullptr; }
  // True from the moment the completion runs on the main thread; polling and callbacks agree.
  bool Done() const;
  std::int64_t Downloaded() const;
  std::int64_t Total() const;  // -1 while unknown
  float Progress() const;      // 0..1; 0 while the total is unknown
  // The body bytes received so far from `from` on (memory transfers; resumed part included).
  std::string Received(std::size_t from = 0) const;
  // The outcome; read it once Done.
  const WebResult& Result() const;
  // Stops the transfer; the completion still arrives, as a network error "Request aborted".
  void Abort() const;

 private:
  std::shared_ptr<web::OpState> st_;
};

}  // namespace plat
