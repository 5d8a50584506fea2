/*
 * Creates objects from class names: Create lets Resolve find the type and Make build it, and
 * RequireA checks a type against a base.
 */
#include "Platform/Runtime/ClassFactory.h"

#include <fmt/format.h>

#include "Platform/Runtime/TypeRegistry.h"

namespace plat {

const Type& ClassFactory::Resolve(std::string_view assembly, std::string_view fullName) {
  if (const Type* t = TypeRegistry::Get().Find(assembly, fullName)) return *t;
  // Without an assembly there is none to name in the error.
  if (assembly.empty()) throw TypeLoadError(fmt::format("no class is registered under the name '{}'", fullName));
  throw TypeLoadError(fmt::format("no class '{}' is registered in '{}'", fullName, assembly));
}

void ClassFactory::RequireA(const Type& t, const Type& base) {
  if (!t.IsA(base))
    throw InvalidCastError(fmt::format("'{}' is not a {}", t.FullName(), base.FullName()));
}

std::shared_ptr<Object> ClassFactory::Make(const Type& t) {
  // The kind is tested too, because built-in structs such as plat.Vector3 have a creator without
  // being classes.
  if (t.Kind() != TypeKind::Class || !t.CanCreate())
    throw TypeLoadError(fmt::format("'{}' cannot be created by name", t.FullName()));
  return t.CreateObject();
}

std::shared_ptr<Object> ClassFactory::Create(std::string_view assembly, std::string_view fullName) {
  return Make(Resolve(assembly, fullName));
}

}  // namespace plat
