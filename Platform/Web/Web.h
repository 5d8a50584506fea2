#pragma once
// The process's web request facility: a WebClient made on first use.
#include <string>

#include "Platform/Web/WebClient.h"

namespace plat {

class Web {
 public:
  static WebOperation Send(WebRequest req, WebCallback done = {});
  static WebOperation Get(std::string url, WebCallback done = {}) {
    return Send(WebRequest::Get(std::move(url)), std::move(done));
  }
  static WebOperation Head(std::string url, WebCallback done = {}) {
    return Send(WebRequest::Head(std::move(url)), std::move(done));
  }
  static WebOperation Post(std::string url, std::string body, WebHeaders headers, WebCallback done = {}) {
    return Send(WebRequest::Post(std::move(url), std::move(body), std::move(headers)), std::move(done));
  }
  // Joins the transfer thread (call before the process ends); the next use starts a new one.
  static void Shutdown();
};

}  // namespace plat
