/*
 * Serializes type definitions and delays their publication: slots filled by nested definitions
 * queue up, and the outermost lock's destructor releases them together.
 */
#include "Platform/Runtime/TypeDefinition.h"

#include <vector>

namespace plat::detail {
namespace {

// Recursive because filling one type can define another on the same thread.
std::recursive_mutex& Mutex() {
  static std::recursive_mutex m;
  return m;
}

// Guarded by Mutex().
int depth = 0;
std::vector<TypeSlot*>& Unpublished() {
  static std::vector<TypeSlot*> v;
  return v;
}

}  // namespace

DefinitionLock::DefinitionLock() : lock_(Mutex()) { ++depth; }

DefinitionLock::~DefinitionLock() {
  // If A's fill defines B, depth goes 1, 2, 1, 0, and both slots are published at 0. The mutex is
  // still held here, as lock_ is destroyed after this body.
  if (--depth) return;
  // Everything the outermost definition made is complete now, the types it names included.
  for (TypeSlot* s : Unpublished()) {
    // A slot whose fill threw has a null building pointer and is skipped. The release store pairs
    // with the acquire load in DefineOnce.
    if (s->building) s->ready.store(s->building, std::memory_order_release);
    s->building = nullptr;
  }
  Unpublished().clear();
}

const Type* DefinitionLock::Existing(const TypeSlot& s) {
  // Relaxed is enough: the caller holds the definition mutex, which already orders this after the
  // earlier store.
  if (const Type* t = s.ready.load(std::memory_order_relaxed)) return t;
  return s.building;
}

void DefinitionLock::Build(TypeSlot& s, Type& t, void (*fill)(Type&)) {
  Unpublished().push_back(&s);
  // Set before fill runs, so a nested request for the same type finds it through Existing instead
  // of declaring it again.
  s.building = &t;
  try {
    fill(t);
  } catch (...) {
    s.building = nullptr;
    throw;
  }
}

}  // namespace plat::detail
