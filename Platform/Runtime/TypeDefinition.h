#pragma once
// Defining a compiled-in class's descriptor once, on first use, even when its Reflect names the
// class itself or a class whose Reflect names it back. The descriptor is registered (name,
// base) before Reflect runs, so a nested TypeOf<Self>() during Reflect gets that same, partly
// filled descriptor. Definitions run one at a time under a process-wide lock, and the
// descriptors a definition made become visible to other threads only once the outermost one has
// finished, so another thread never sees a half-filled descriptor through StaticType().
#include <atomic>
#include <mutex>

#include "Platform/Runtime/Type.h"

namespace plat::detail {

struct TypeSlot {
  std::atomic<const Type*> ready{nullptr};
  Type* building = nullptr;  // registered, not yet published; guarded by the definition lock
};

template <class T>
inline constinit TypeSlot typeSlot{};

class DefinitionLock {
 public:
  DefinitionLock();
  ~DefinitionLock();
  DefinitionLock(const DefinitionLock&) = delete;
  DefinitionLock& operator=(const DefinitionLock&) = delete;

  // The descriptor already defined, or being defined further up this thread's stack.
  static const Type* Existing(const TypeSlot& s);
  // Fills `t` (registered for `s`); it is published with the outermost definition.
  static void Build(TypeSlot& s, Type& t, void (*fill)(Type&));

 private:
  std::unique_lock<std::recursive_mutex> lock_;
};

// `declare` registers the descriptor; `fill` runs its Reflect.
template <class Self, class Declare>
const Type& DefineOnce(Declare&& declare, void (*fill)(Type&)) {
  TypeSlot& s = typeSlot<Self>;
  if (const Type* t = s.ready.load(std::memory_order_acquire)) return *t;
  DefinitionLock lock;
  if (const Type* t = DefinitionLock::Existing(s)) return *t;
  Type& t = declare();
  DefinitionLock::Build(s, t, fill);
  return t;
}

}  // namespace plat::detail
