#pragma once
// Handles of catalog operations (initialise, check, update, size, download, loads). Copies share
// one operation and one reference: Release() gives that reference back, after which every copy
// tests invalid and the result is gone. Operations that the service hands out for the same
// load share a reference count (each returned handle holds one).
//
// Main thread only. OnCompleted never runs the handler inside the call: a pending operation
// runs it when it finishes, a finished one in the next main-thread drain.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace plat {

enum class OpStatus { None, Succeeded, Failed };  // None while running

struct DownloadStatus {
  std::int64_t totalBytes = 0;
  std::int64_t downloadedBytes = 0;
  bool isDone = false;
  float Percent() const {
    return totalBytes > 0 ? float(double(downloadedBytes) / double(totalBytes)) : (isDone ? 1.0f : 0.0f);
  }
};

namespace catalog {

struct OpCore {
  using Handler = std::function<void(const std::shared_ptr<OpCore>&)>;

  int refs = 1;
  bool done = false;
  OpStatus status = OpStatus::None;
  std::string error;
  std::shared_ptr<void> result;
  const std::type_info* resultType = nullptr;
  std::function<DownloadStatus()> live;  // polled while running; its last answer is kept
  DownloadStatus download;
  std::vector<Handler> handlers;
  std::function<void()> onFree;  // when the last reference is released

  bool Valid() const { return refs > 0; }
};

std::shared_ptr<OpCore> NewOp(const std::type_info& resultType);
// Each finishes a running operation and runs its handlers now; later calls are ignored.
void Succeed(const std::shared_ptr<OpCore>& op, std::shared_ptr<void> result);
void Fail(const std::shared_ptr<OpCore>& op, std::string error);
void AddHandler(const std::shared_ptr<OpCore>& op, OpCore::Handler h);
void Acquire(const std::shared_ptr<OpCore>& op);
void Release(const std::shared_ptr<OpCore>& op);

}  // namespace catalog

class OpHandle {
 public:
  OpHandle() = default;
  explicit OpHandle(std::shared_ptr<catalog::OpCore> c) : core_(std::move(c)) {}

  // Not released yet (an empty handle is invalid).
  bool IsValid() const { return core_ && core_->Valid(); }
  bool IsDone() const { return core_ && core_->done; }
  OpStatus Status() const { return core_ ? core_->status : OpStatus::None; }
  bool Succeeded() const { return Status() == OpStatus::Succeeded; }
  // Why the operation failed; empty otherwise.
  const std::string& Error() const;
  float PercentComplete() const;
  DownloadStatus GetDownloadStatus() const;
  // Gives back this handle's reference; a handle that is no longer valid is logged and ignored.
  void Release() const;

  const std::shared_ptr<catalog::OpCore>& core() const { return core_; }

 protected:
  std::shared_ptr<catalog::OpCore> core_;
};

template <class T>
class AsyncHandle : public OpHandle {
 public:
  using OpHandle::OpHandle;
  // The loaded result; null while running, after a failure, once released, or when the
  // operation gives another type. It lives as long as the operation's reference.
  T* Result() const {
    if (!IsValid() || !Succeeded() || !core_->resultType || *core_->resultType != typeid(T)) return nullptr;
    return static_cast<T*>(core_->result.get());
  }
  void OnCompleted(std::function<void(const AsyncHandle<T>&)> fn) const {
    if (!fn) return;
    catalog::AddHandler(core_, [fn = std::move(fn)](const std::shared_ptr<catalog::OpCore>& c) {
      fn(AsyncHandle<T>(c));
    });
  }
};

}  // namespace plat
