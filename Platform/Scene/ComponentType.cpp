/*
 * Keeps one table from type to factory and hook mask, guarded by a mutex; registering a type again
 * replaces its entry.
 */
#include "Platform/Scene/ComponentType.h"

#include <mutex>
#include <unordered_map>

namespace plat {
namespace {

struct Table {
  std::mutex mu;  // registration runs during static initialisation, possibly of several modules
  std::unordered_map<const Type*, ComponentTypes::Entry> entries;
};

Table& T() {
  // Built on first use, so a registration during another file's static initialisation finds it
  // ready.
  static Table t;
  return t;
}

}  // namespace

void ComponentTypes::Register(const Type& type, Factory create, std::uint8_t hooks) {
  Table& t = T();
  std::lock_guard lk(t.mu);
  t.entries[&type] = Entry{create, hooks};
}

const ComponentTypes::Entry* ComponentTypes::Find(const Type& type) {
  Table& t = T();
  std::lock_guard lk(t.mu);
  auto it = t.entries.find(&type);
  // The pointer stays valid after the lock is released, because an unordered_map doesn't move its
  // elements when it rehashes.
  return it == t.entries.end() ? nullptr : &it->second;
}

}  // namespace plat
