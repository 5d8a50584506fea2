#pragma once
// The process-wide table of type descriptors. Framework types register themselves during static
// initialisation (see PLAT_TYPE); module types are added by the script or native module host.
// A module type may share a full name with a framework type: both stay, told apart by origin and
// assembly, and a lookup by name alone prefers the framework's.
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Platform/Runtime/Type.h"

namespace plat {

class TypeRegistry {
 public:
  static TypeRegistry& Get();

  // DuplicateKeyError when the assembly already has a type of that full name.
  Type& Register(Type::Info info);

  // Framework and built-in types first, then module types in registration order.
  const Type* Find(std::string_view fullName) const;
  // Empty assembly: as Find(fullName). Otherwise only that assembly's types.
  const Type* Find(std::string_view assembly, std::string_view fullName) const;
  // TypeLoadError naming the type when nothing is registered under it.
  const Type& Require(std::string_view fullName) const;
  const Type* FindNative(const std::type_info& t) const;

  // In registration order.
  std::vector<const Type*> TypesOf(std::string_view assembly) const;
  std::vector<const Type*> All() const;

  // Forgets an assembly's module types for lookups; descriptors stay valid for holders.
  void UnloadAssembly(std::string_view assembly);

 private:
  TypeRegistry() = default;
  static std::string Key(std::string_view assembly, std::string_view fullName);

  mutable std::shared_mutex mu_;
  std::vector<std::unique_ptr<Type>> owned_;  // never shrinks
  std::vector<const Type*> live_;             // registration order, without unloaded ones
  std::unordered_map<std::string, const Type*> byKey_;  // assembly + '\n' + full name
  std::unordered_map<std::string, std::vector<const Type*>> byName_;
  std::unordered_map<std::type_index, const Type*> byNative_;
};

}  // namespace plat
