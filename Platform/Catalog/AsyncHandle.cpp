/*
 * Moves a shared operation from running to succeeded or failed, once, and tells its handlers.
 * Succeed and Fail record the outcome and pass to Finish, which freezes the download figures and
 * runs the waiting handlers; handlers added after that go through the main-thread queue. Validity
 * follows the operation's own reference count, not the shared_ptr: at zero the result and handlers
 * are dropped even while copies still point to the operation.
 */
#include "Platform/Catalog/AsyncHandle.h"

#include <exception>

#include "Platform/Base/Console.h"
#include "Platform/Base/MainThread.h"

namespace plat {
namespace catalog {
namespace {

void Run(const OpCore::Handler& h, const std::shared_ptr<OpCore>& op) {
  try {
    h(op);
  } catch (const std::exception& e) {
    Console::Exception(std::string("catalog completion handler failed: ") + e.what());
  } catch (...) {
    Console::Exception("catalog completion handler failed with an unknown exception");
  }
}

void Finish(const std::shared_ptr<OpCore>& op) {
  if (op->live) {
    op->download = op->live();
    op->live = nullptr;
  }
  // Set before the handlers run, so one that registers another sees a finished operation and has
  // it queued for a drain.
  op->done = true;
  op->download.isDone = true;
  // A handler may release the operation or register another: take the list first.
  std::vector<OpCore::Handler> hs;
  hs.swap(op->handlers);
  // Validity is tested before each handler: if one gives back the last reference, the rest are
  // skipped.
  for (const auto& h : hs)
    if (op->Valid()) Run(h, op);
}

}  // namespace

std::shared_ptr<OpCore> NewOp(const std::type_info& resultType) {
  auto op = std::make_shared<OpCore>();
  op->resultType = &resultType;
  return op;
}

void Succeed(const std::shared_ptr<OpCore>& op, std::shared_ptr<void> result) {
  if (!op || op->done) return;
  op->status = OpStatus::Succeeded;
  // An operation released while running still finishes, but its result is discarded.
  if (op->Valid()) op->result = std::move(result);
  Finish(op);
}

void Fail(const std::shared_ptr<OpCore>& op, std::string error) {
  if (!op || op->done) return;
  op->status = OpStatus::Failed;
  op->error = std::move(error);
  Finish(op);
}

void AddHandler(const std::shared_ptr<OpCore>& op, OpCore::Handler h) {
  if (!op || !op->Valid()) {
    Console::Warning("catalog: a completion handler was registered on an invalid handle");
    return;
  }
  if (!op->done) {
    op->handlers.push_back(std::move(h));
    return;
  }
  // The last reference can be released before the drain, so validity is tested again there.
  MainThread::Post([op, h = std::move(h)] {
    if (op->Valid()) Run(h, op);
  });
}

void Acquire(const std::shared_ptr<OpCore>& op) {
  if (op && op->Valid()) ++op->refs;
}

void Release(const std::shared_ptr<OpCore>& op) {
  if (!op || !op->Valid()) {
    Console::Warning("catalog: release of a handle that is not valid");
    return;
  }
  if (--op->refs > 0) return;
  op->result.reset();
  op->handlers.clear();
  if (auto f = std::move(op->onFree)) {
    op->onFree = nullptr;
    f();
  }
}

}  // namespace catalog

const std::string& OpHandle::Error() const {
  static const std::string none;
  return core_ ? core_->error : none;
}

float OpHandle::PercentComplete() const {
  if (!core_) return 0.0f;
  // A failed operation also reports 1. While running, 50 of 200 bytes gives 0.25, and an unknown
  // total gives 0 until the status says done.
  if (core_->done) return 1.0f;
  return core_->live ? core_->live().Percent() : 0.0f;
}

DownloadStatus OpHandle::GetDownloadStatus() const {
  if (!core_) return {};
  return core_->live ? core_->live() : core_->download;
}

void OpHandle::Release() const { catalog::Release(core_); }

}  // namespace plat
