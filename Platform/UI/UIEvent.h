#pragma once
// A widget's event (a button's click, a toggle's value change...): listeners run in the order
// they were added, from the list as it stood when the event fired; one that throws is logged and
// the others still run. A copied widget starts with no listeners.
#include <exception>
#include <string>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/Delegate.h"

namespace plat {

namespace detail {
void LogListenerError(std::exception_ptr e);
}

template <class... A>
class UIEvent {
 public:
  using Listener = Delegate<void(A...)>;

  UIEvent() = default;
  UIEvent(const UIEvent&) {}
  UIEvent& operator=(const UIEvent&) { return *this; }

  void AddListener(Listener l) {
    if (l) list_.Add(std::move(l));
  }
  void RemoveListener(const Listener& l) { list_.Remove(l); }
  void RemoveAllListeners() { list_.Clear(); }
  std::size_t listenerCount() const { return list_.size(); }

  void Invoke(A... a) const {
    const auto fire = list_.Snapshot();
    if (!fire) return;
    for (const Listener& l : *fire) {
      try {
        l(a...);
      } catch (...) {
        detail::LogListenerError(std::current_exception());
      }
    }
  }

 private:
  DelegateList<void(A...)> list_;
};

}  // namespace plat
