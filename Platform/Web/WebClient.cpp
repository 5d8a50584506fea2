/*
 * Callers push request states into a mutex-guarded list and wake a worker thread, which starts
 * them on one curl multi handle, drives it and completes each as it ends. Local files are read on
 * that same thread, so HTTP transfers wait meanwhile. Other threads reach a running transfer
 * through its abort flag and the wake-up, not through the multi handle's transfer map.
 */
#include "Platform/Web/WebClient.h"

#include <curl/curl.h>

#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Platform/Base/Console.h"
#include "Platform/Web/HttpTransfer.h"
#include "Platform/Web/LocalFetch.h"
#include "Platform/Web/OpState.h"

namespace plat {

using web::OpState;

struct WebClient::Core : web::Waker {
  Core() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi = curl_multi_init();
  }
  ~Core() override {
    if (multi) curl_multi_cleanup(multi);
  }

  void Wake() override { curl_multi_wakeup(multi); }

  // False once stopped: the caller then fails the request itself.
  bool Queue(std::shared_ptr<OpState> op) {
    {
      std::lock_guard lk(mu);
      if (stopped) return false;
      incoming.push_back(std::move(op));
    }
    Wake();
    return true;
  }

  void Start(const std::shared_ptr<OpState>& op) {
    if (op->aborted.load()) return web::Complete(op, web::Failure("Request aborted"));
    // Send has refused other schemes, so a URL without a local path is HTTP here.
    if (auto path = web::LocalPath(op->req.url)) return web::Complete(op, web::FetchLocal(op->req, *path));
    auto t = std::make_unique<web::HttpTransfer>(op);
    if (auto err = t->Setup(); !err.empty()) return web::Complete(op, web::Failure(err));
    if (curl_multi_add_handle(multi, t->Easy()) != CURLM_OK)
      return web::Complete(op, web::Failure("cannot start the transfer"));
    active.emplace(t->Easy(), std::move(t));
  }

  void End(CURL* easy, CURLcode code) {
    const auto it = active.find(easy);
    if (it == active.end()) return;
    std::unique_ptr<web::HttpTransfer> t = std::move(it->second);
    active.erase(it);
    // The handle must leave the multi handle before `t` is destroyed at the end of this scope;
    // Finish still needs `t` alive.
    curl_multi_remove_handle(multi, easy);
    web::Complete(t->Op(), t->Finish(code));
  }

  void Run() {
    std::vector<std::shared_ptr<OpState>> batch;
    std::vector<CURL*> aborted;
    for (;;) {
      {
        std::lock_guard lk(mu);
        if (stopping) break;
        batch.swap(incoming);
      }
      for (const auto& op : batch) Start(op);
      batch.clear();
      // Handles are collected first because End erases from `active`, which would break this
      // iteration.
      for (const auto& [easy, t] : active)
        if (t->Op()->aborted.load()) aborted.push_back(easy);
      for (CURL* e : aborted) End(e, CURLE_ABORTED_BY_CALLBACK);
      aborted.clear();

      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      // End removes the handle, which invalidates `m`; its two values are passed as copies, and
      // `m` is not read again.
      while (CURLMsg* m = curl_multi_info_read(multi, &left))
        if (m->msg == CURLMSG_DONE) End(m->easy_handle, m->data.result);
      // A wake-up sent before this call makes it return at once, so a request queued since the
      // swap is not left waiting. Otherwise it sleeps until socket activity, a curl timer or 1000
      // ms.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Unfinished requests end here; their callbacks are dropped with them.
    for (auto& [easy, t] : active) curl_multi_remove_handle(multi, easy);
    active.clear();
  }

  std::mutex mu;
  std::vector<std::shared_ptr<OpState>> incoming;
  bool stopping = false, stopped = false;
  CURLM* multi = nullptr;
  std::unordered_map<CURL*, std::unique_ptr<web::HttpTransfer>> active;  // transfer thread only
  std::thread thread;
};

WebClient::WebClient() : core_(std::make_shared<Core>()) {
  // The raw pointer avoids a cycle in which the thread keeps its own Core alive; Shutdown joins
  // before Core can go.
  core_->thread = std::thread([c = core_.get()] { c->Run(); });
}

WebClient::~WebClient() { Shutdown(); }

WebOperation WebClient::Send(WebRequest req, WebCallback done) {
  auto op = std::make_shared<OpState>();
  op->req = std::move(req);
  op->cb = std::move(done);
  // A weak link, so a handle that outlives the client neither keeps Core alive nor wakes a
  // destroyed one.
  op->waker = core_;
  std::string refuse;
  if (op->req.url.empty()) refuse = "empty URL";
  else if (!web::IsHttp(op->req.url) && !web::LocalPath(op->req.url))
    refuse = "unsupported URL: " + op->req.url;
  if (refuse.empty() && core_->Queue(op)) return WebOperation(op);
  web::Complete(op, web::Failure(refuse.empty() ? "the web client is shut down" : refuse));
  return WebOperation(op);
}

void WebClient::Shutdown() {
  {
    std::lock_guard lk(core_->mu);
    if (core_->stopped) return;
    // Set together under the lock: a request is either queued before this and cleared below, or
    // refused by Queue.
    core_->stopping = core_->stopped = true;
  }
  core_->Wake();
  if (core_->thread.joinable()) core_->thread.join();
  std::lock_guard lk(core_->mu);
  core_->incoming.clear();
}

}  // namespace plat
