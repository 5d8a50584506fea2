#pragma once
// Free lists of document and view objects, so that reading allocates no view objects once warm.
// Main thread only.
#include <cstddef>
#include <memory>
#include <vector>

namespace Tavorine {

template <class T>
class PoolJson {
 public:
  // The last object freed, or a new one.
  static std::unique_ptr<T> Get() {
    auto& b = Bufs();
    if (b.empty()) return std::make_unique<T>();
    auto t = std::move(b.back());
    b.pop_back();
    return t;
  }
  static void Free(std::unique_ptr<T> t) {
    if (t) Bufs().push_back(std::move(t));
  }
  template <class Fn>
  static void FreeList(std::vector<std::unique_ptr<T>>& list, Fn fn) {
    for (auto& t : list) fn(*t);
    for (auto& t : list) Free(std::move(t));
    list.clear();
  }
  static std::size_t FreeCount() { return Bufs().size(); }

 private:
  static std::vector<std::unique_ptr<T>>& Bufs() {
    static std::vector<std::unique_ptr<T>> bufs;
    return bufs;
  }
};

// Returns a borrowed object to its pool; T::Recycle drops what the object refers to first.
template <class T>
struct PoolReturn {
  void operator()(T* t) const noexcept {
    std::unique_ptr<T> owned(t);
    owned->Recycle();
    try {
      PoolJson<T>::Free(std::move(owned));
    } catch (...) {
      // Out of memory for the free list: the object is simply deleted.
    }
  }
};

template <class T>
using Pooled = std::unique_ptr<T, PoolReturn<T>>;

template <class T>
Pooled<T> Borrow() {
  return Pooled<T>(PoolJson<T>::Get().release());
}

}  // namespace Tavorine
