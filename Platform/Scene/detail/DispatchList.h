#pragma once
// Dense per-callback lists of components. Additions wait in `pending` and removals leave holes;
// both are applied by Flush, which the loop calls only between passes, so a pass never sees a
// component that joined during it and never calls one that left.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Scene/Component.h"

namespace plat::detail {

struct DispatchList {
  int id = 0;  // index into Component::slots_
  std::vector<Component*> items;
  std::vector<Component*> pending;
  std::size_t holes = 0;

  // A component's slot: >= 0 index in items, <= -2 index -2 - s in pending, -1 absent.
  void Add(Component& c) {
    std::int32_t& s = c.slots_[id];
    if (s != -1) return;
    pending.push_back(&c);
    s = -2 - static_cast<std::int32_t>(pending.size() - 1);
  }
  void Remove(Component& c) {
    std::int32_t& s = c.slots_[id];
    if (s == -1) return;
    if (s >= 0) {
      items[static_cast<std::size_t>(s)] = nullptr;
      ++holes;
    } else {
      pending[static_cast<std::size_t>(-2 - s)] = nullptr;
    }
    s = -1;
  }
  void Flush() {
    if (holes) {
      std::size_t w = 0;
      for (Component* c : items) {
        if (!c) continue;
        c->slots_[id] = static_cast<std::int32_t>(w);
        items[w++] = c;
      }
      items.resize(w);
      holes = 0;
    }
    if (!pending.empty()) {
      for (Component* c : pending) {
        if (!c) continue;
        c->slots_[id] = static_cast<std::int32_t>(items.size());
        items.push_back(c);
      }
      pending.clear();
    }
  }
  // Checks that every listed component's slot names its place and that `holes` counts the
  // empty entries. Returns what is broken, or "" when all hold.
  std::string Verify() const {
    std::size_t empty = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i]) {
        ++empty;
        continue;
      }
      if (items[i]->slots_[id] != static_cast<std::int32_t>(i))
        return "list " + std::to_string(id) + ": entry " + std::to_string(i) + " has slot " +
               std::to_string(items[i]->slots_[id]);
    }
    if (empty != holes)
      return "list " + std::to_string(id) + ": " + std::to_string(empty) + " empty entries, " +
             std::to_string(holes) + " counted";
    for (std::size_t i = 0; i < pending.size(); ++i)
      if (pending[i] && pending[i]->slots_[id] != -2 - static_cast<std::int32_t>(i))
        return "list " + std::to_string(id) + ": pending entry " + std::to_string(i) + " has slot " +
               std::to_string(pending[i]->slots_[id]);
    return {};
  }
  void Clear() {
    for (Component* c : items)
      if (c) c->slots_[id] = -1;
    for (Component* c : pending)
      if (c) c->slots_[id] = -1;
    items.clear();
    pending.clear();
    holes = 0;
  }
};

}  // namespace plat::detail
