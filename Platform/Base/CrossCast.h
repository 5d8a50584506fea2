#pragma once
// dynamic_cast to a class the static type does not name (a sibling interface, a subclass),
// remembered per most-derived type. Within one most-derived type a base subobject always sits at
// the same offset, so after a type's first cast only its typeid is looked up: hot passes over
// many objects of few types (the layout rebuild over a node's children) skip the search through
// the class hierarchy. Each thread keeps its own small cache per target type.
#include <array>
#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace plat {

template <class To, class From>
To* CachedCast(From* p) {
  static_assert(std::is_polymorphic_v<From>, "CachedCast needs a polymorphic source");
  using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
  struct Slot {
    const std::type_info* type = nullptr;
    std::ptrdiff_t delta = 0;
    bool is = false;
  };
  thread_local std::array<Slot, 8> cache{};
  thread_local unsigned next = 0;
  if (!p) return nullptr;
  const std::type_info* t = &typeid(*p);
  for (const Slot& s : cache)
    if (s.type == t) return s.is ? reinterpret_cast<To*>(reinterpret_cast<Byte*>(p) + s.delta) : nullptr;
  To* r = dynamic_cast<To*>(p);
  const std::ptrdiff_t delta = r ? reinterpret_cast<const char*>(r) - reinterpret_cast<const char*>(p) : 0;
  cache[next++ % cache.size()] = Slot{t, delta, r != nullptr};
  return r;
}

}  // namespace plat
