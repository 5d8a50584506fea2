/*
 * Connects the handle's queries with the state that the transfer side fills. Complete seals the
 * result under the mutex, then posts a task that sets `done` and runs the callback, so the byte
 * counts can be final shortly before Done() turns true.
 */
#include "Platform/Web/WebOperation.h"

#include "Platform/Base/MainThread.h"
#include "Platform/Web/OpState.h"

namespace plat {

namespace web {

WebResult Failure(std::string error) {
  WebResult r;
  r.networkError = true;
  r.error = std::move(error);
  return r;
}

void Complete(const std::shared_ptr<OpState>& op, WebResult r) {
  op->downloaded.store(r.downloaded);
  op->total.store(r.total);
  {
    std::lock_guard lk(op->mu);
    op->result = std::move(r);
    op->received.clear();
    op->received.shrink_to_fit();
    op->finished = true;
  }
  MainThread::Post([op] {
    op->done.store(true, std::memory_order_release);
    // Moved out so that whatever the callback captured is released after the call, even while
    // handles keep the state alive.
    WebCallback cb = std::move(op->cb);
    if (cb) cb(op->result);
  });
}

}  // namespace web

bool WebOperation::Done() const { return st_ && st_->done.load(std::memory_order_acquire); }
std::int64_t WebOperation::Downloaded() const { return st_ ? st_->downloaded.load() : 0; }
std::int64_t WebOperation::Total() const { return st_ ? st_->total.load() : -1; }

float WebOperation::Progress() const {
  const std::int64_t t = Total();
  // An empty body has no ratio: a total of 0 counts as 1 once done.
  if (t <= 0) return Done() && t == 0 ? 1.0f : 0.0f;
  const double p = static_cast<double>(Downloaded()) / static_cast<double>(t);
  return static_cast<float>(p > 1.0 ? 1.0 : p);
}

std::string WebOperation::Received(std::size_t from) const {
  if (!st_) return {};
  std::lock_guard lk(st_->mu);
  // Complete empties `received`, so a sealed request is read from the result instead.
  const std::string& src = st_->finished ? st_->result.body : st_->received;
  return from < src.size() ? src.substr(from) : std::string();
}

const WebResult& WebOperation::Result() const {
  static const WebResult kNone = web::Failure("no request");
  if (!st_) return kNone;
  std::lock_guard lk(st_->mu);
  // The reference outlives the lock, which holds up because the result no longer changes once
  // sealed.
  return st_->result;
}

void WebOperation::Abort() const {
  if (!st_ || st_->aborted.exchange(true)) return;
  // The flag is set before the wake-up, so the woken loop sees it.
  if (auto w = st_->waker.lock()) w->Wake();
}

}  // namespace plat
