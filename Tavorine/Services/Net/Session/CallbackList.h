#pragma once
// A list of callbacks that any thread may add to or remove from; raising calls a snapshot, so a
// callback may change the list while it runs.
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

  int Add(Fn fn) {
    std::lock_guard lk(mu_);
    auto next = std::make_shared<List>(*list_);
    next->emplace_back(nextId_, std::move(fn));
    list_ = std::move(next);
    return nextId_++;
  }

  void Remove(int id) {
    std::lock_guard lk(mu_);
    auto next = std::make_shared<List>();
    for (const auto& e : *list_)
      if (e.first != id) next->push_back(e);
    list_ = std::move(next);
  }

  void Raise(Args... args) const {
    std::shared_ptr<const List> snap;
    {
      std::lock_guard lk(mu_);
      snap = list_;
    }
    for (const auto& e : *snap) e.second(args...);
  }

 private:
  using List = std::vector<std::pair<int, Fn>>;
  mutable std::mutex mu_;
  std::shared_ptr<const List> list_ = std::make_shared<List>();
  int nextId_ = 1;
};

}  // namespace Tavorine
