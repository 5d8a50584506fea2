#pragma once
// Originals and their clones during one Instantiate, for RemapReferences.
#include <algorithm>
#include <utility>
#include <vector>

#include "Platform/Scene/EngineObject.h"

namespace plat {

class CloneMap {
 public:
  // The clone of `original` when it lies inside the cloned tree, otherwise null.
  EngineObject* Find(const EngineObject* original) const {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), original,
                               [](const Pair& p, const EngineObject* o) { return p.first < o; });
    return (it != pairs_.end() && it->first == original) ? it->second : nullptr;
  }
  // A reference into the original tree becomes one into the clone; others stay as they are.
  template <class T>
  T* Map(T* original) const {
    EngineObject* c = Find(original);
    return c ? dynamic_cast<T*>(c) : original;
  }
  template <class T>
  Weak<T> Map(const Weak<T>& h) const {
    T* o = h.get();
    if (!o) return h;
    EngineObject* c = Find(o);
    return c ? MakeWeak(dynamic_cast<T*>(c)) : h;
  }

  void Add(const EngineObject* original, EngineObject* clone) { pairs_.emplace_back(original, clone); }
  void Seal() { std::sort(pairs_.begin(), pairs_.end()); }

 private:
  using Pair = std::pair<const EngineObject*, EngineObject*>;
  std::vector<Pair> pairs_;
};

}  // namespace plat
