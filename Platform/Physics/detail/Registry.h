#pragma once
// The enabled cameras or colliders, in the order they were enabled. Removal leaves a hole (O(1));
// the next registration compacts when holes make up half the list, so the order of the rest stays.
#include <cstddef>
#include <vector>

namespace plat::detail {

// A member of each registered item. A copy (a cloned component) starts unregistered.
struct RegistrySlot {
  int index = -1;
  RegistrySlot() = default;
  RegistrySlot(const RegistrySlot&) {}
  RegistrySlot& operator=(const RegistrySlot&) { return *this; }
};

template <class T>
class Registry {
 public:
  Registry() = default;
  // Items may outlive the registry at process exit (the scene runtime is torn down later).
  ~Registry() { closed = true; }
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  void Add(T* item, RegistrySlot& slot) {
    if (closed || slot.index >= 0) return;
    if (holes_ > 0 && holes_ * 2 >= entries_.size()) Compact();
    slot.index = static_cast<int>(entries_.size());
    entries_.push_back({item, &slot});
  }

  void Remove(RegistrySlot& slot) {
    if (closed || slot.index < 0) return;
    entries_[static_cast<std::size_t>(slot.index)] = {};
    slot.index = -1;
    if (++holes_ == entries_.size()) {
      entries_.clear();
      holes_ = 0;
    }
  }

  std::size_t count() const { return entries_.size() - holes_; }

  // fn(T*) for each item in order; fn must not add or remove items.
  template <class Fn>
  void ForEach(Fn&& fn) const {
    for (const Entry& e : entries_)
      if (e.item) fn(e.item);
  }

  static inline bool closed = false;

 private:
  struct Entry {
    T* item = nullptr;
    RegistrySlot* slot = nullptr;
  };

  void Compact() {
    std::size_t n = 0;
    for (const Entry& e : entries_) {
      if (!e.item) continue;
      e.slot->index = static_cast<int>(n);
      entries_[n++] = e;
    }
    entries_.resize(n);
    holes_ = 0;
  }

  std::vector<Entry> entries_;
  std::size_t holes_ = 0;
};

}  // namespace plat::detail
