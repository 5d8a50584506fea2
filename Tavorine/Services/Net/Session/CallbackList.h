#pragma once
// A list of callbacks that any thread may add to or remove from; raising calls a snapshot, so a
// callback may change the list while it runs. A caller raising often from one thread keeps a
// Snapshot: it is taken again only when the list changed since (one atomic read per raise).
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Tavorine {

template <class... Args>
class CallbackList {
 public:
  using Fn = std::function<void(Args...)>;

 private:
  using List = std::vector<std::pair<int, Fn>>;

 public:

  int Add(Fn fn) {
    std::lock_guard lk(mu_);
    auto next = std::make_shared<List>(*list_);
    next->emplace_back(nextId_, std::move(fn));
    list_ = std::move(next);
    version_.fetch_add(1, std::memory_order_release);
    return nextId_++;
  }

  void Remove(int id) {
    std::lock_guard lk(mu_);
    auto next = std::make_shared<List>();
    for (const auto& e : *list_)
      if (e.first != id) next->push_back(e);
    list_ = std::move(next);
    version_.fetch_add(1, std::memory_order_release);
  }

  void Raise(Args... args) const {
    std::shared_ptr<const List> snap;
    {
      std::lock_guard lk(mu_);
      snap = list_;
    }
    for (const auto& e : *snap) e.second(args...);
  }

  class Snapshot {
    friend class CallbackList;
    std::shared_ptr<const List> list_;
    unsigned long long version_ = ~0ull;
    int depth_ = 0;                                     // raises in progress through this snapshot
    std::vector<std::shared_ptr<const List>> retired_;  // lists replaced while one ran
  };

  // Raise through the caller's snapshot, brought up to date first. The snapshot is the caller's
  // own (one thread at a time); a callback may raise again through it.
  void Raise(Snapshot& cached, Args... args) const {
    if (version_.load(std::memory_order_acquire) != cached.version_) {
      std::lock_guard lk(mu_);
      if (cached.depth_ > 0 && cached.list_) cached.retired_.push_back(std::move(cached.list_));
      cached.list_ = list_;
      cached.version_ = version_.load(std::memory_order_relaxed);
    }
    const List& l = *cached.list_;  // kept alive by the snapshot or its retired lists
    struct Depth {
      Snapshot& s;
      ~Depth() {
        if (--s.depth_ == 0) s.retired_.clear();
      }
    } depth{cached};
    ++cached.depth_;
    for (const auto& e : l) e.second(args...);
  }

 private:
  mutable std::mutex mu_;
  std::shared_ptr<const List> list_ = std::make_shared<List>();
  int nextId_ = 1;
  std::atomic<unsigned long long> version_{0};
};

}  // namespace Tavorine
