/*
 * Owns the type descriptors and indexes them by assembly and name, by name alone, and by native
 * C++ type. Register writes the indexes under an exclusive lock, while lookups share the lock.
 * Unloading an assembly removes its module types from the indexes but leaves the descriptors in
 * owned_, so pointers held elsewhere stay valid.
 */
#include "Platform/Runtime/TypeRegistry.h"

#include <fmt/format.h>

#include "Platform/Runtime/Errors.h"

namespace plat {
namespace detail {
void EnsureBuiltins();  // Builtins.cpp; also keeps that file linked in
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry r;
  return r;
}

// The newline separates the parts, so assembly "ab" with type "c" and assembly "a" with type "bc"
// get different keys.
std::string TypeRegistry::Key(std::string_view assembly, std::string_view fullName) {
  std::string k(assembly);
  k += '\n';
  k += fullName;
  return k;
}

Type& TypeRegistry::Register(Type::Info info) {
  std::unique_lock lock(mu_);
  std::string key = Key(info.assembly, info.fullName);
  // Checked before anything is stored, so a duplicate leaves the registry as it was.
  if (byKey_.count(key))
    throw DuplicateKeyError(
        fmt::format("type '{}' is already registered in '{}'", info.fullName, info.assembly));
  // Allocated separately so the address stays fixed while owned_ grows; the indexes hold plain
  // pointers to it.
  auto t = std::make_unique<Type>(std::move(info));
  Type& ref = *t;
  owned_.push_back(std::move(t));
  live_.push_back(&ref);
  byKey_.emplace(std::move(key), &ref);
  // Find by name returns the front, so order is precedence. With F1 and M1 present, a new
  // framework type F2 goes between them, while a new module type goes last.
  auto& same = byName_[ref.FullName()];
  // Framework and built-in types go before module types of the same name.
  auto pos = same.end();
  if (ref.Origin() != TypeOrigin::Module)
    for (pos = same.begin(); pos != same.end() && (*pos)->Origin() != TypeOrigin::Module; ++pos) {
    }
  same.insert(pos, &ref);
  // emplace keeps an existing entry, so the first descriptor registered for a native type stays
  // the answer.
  if (ref.Native()) byNative_.emplace(std::type_index(*ref.Native()), &ref);
  return ref;
}

const Type* TypeRegistry::Find(std::string_view fullName) const {
  // Runs before the lock is taken, since any Register call made inside it needs mu_ exclusively.
  detail::EnsureBuiltins();
  std::shared_lock lock(mu_);
  auto it = byName_.find(std::string(fullName));
  // The list can be empty after an unload, which erases descriptors from it but keeps the name's
  // entry.
  return it == byName_.end() || it->second.empty() ? nullptr : it->second.front();
}

const Type* TypeRegistry::Find(std::string_view assembly, std::string_view fullName) const {
  // An empty assembly means any assembly, with the name-only precedence.
  if (assembly.empty()) return Find(fullName);
  detail::EnsureBuiltins();
  std::shared_lock lock(mu_);
  auto it = byKey_.find(Key(assembly, fullName));
  return it == byKey_.end() ? nullptr : it->second;
}

const Type& TypeRegistry::Require(std::string_view fullName) const {
  if (const Type* t = Find(fullName)) return *t;
  throw TypeLoadError(fmt::format("no type is registered under the name '{}'", fullName));
}

const Type* TypeRegistry::FindNative(const std::type_info& t) const {
  detail::EnsureBuiltins();
  std::shared_lock lock(mu_);
  auto it = byNative_.find(std::type_index(t));
  return it == byNative_.end() ? nullptr : it->second;
}

std::vector<const Type*> TypeRegistry::TypesOf(std::string_view assembly) const {
  detail::EnsureBuiltins();
  std::shared_lock lock(mu_);
  std::vector<const Type*> out;
  for (const Type* t : live_)
    if (t->Assembly() == assembly) out.push_back(t);
  return out;
}

// Returns a copy, so the caller can iterate without the lock while types are added or unloaded.
std::vector<const Type*> TypeRegistry::All() const {
  detail::EnsureBuiltins();
  std::shared_lock lock(mu_);
  return live_;
}

void TypeRegistry::UnloadAssembly(std::string_view assembly) {
  Type::Changed();
  std::unique_lock lock(mu_);
  std::erase_if(live_, [&](const Type* t) {
    // Framework and built-in types stay even if their assembly name matches.
    if (t->Origin() != TypeOrigin::Module || t->Assembly() != assembly) return false;
    // Frees the key, so a reloaded module can register the same name again.
    byKey_.erase(Key(assembly, t->FullName()));
    auto it = byName_.find(t->FullName());
    if (it != byName_.end()) std::erase(it->second, t);
    if (t->Native()) {
      auto n = byNative_.find(std::type_index(*t->Native()));
      // The entry may belong to another descriptor registered earlier for the same native type, so
      // it is erased only if it points to this one.
      if (n != byNative_.end() && n->second == t) byNative_.erase(n);
    }
    return true;
  });
}

}  // namespace plat
