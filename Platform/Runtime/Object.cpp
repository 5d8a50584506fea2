#include "Platform/Runtime/Object.h"

#include "Platform/Runtime/TypeRegistry.h"

namespace plat {

Object::~Object() = default;

const Type& Object::StaticType() {
  static const Type& t = TypeRegistry::Get().Register(
      {"System.Object", "System", TypeKind::Class, TypeOrigin::Builtin,
       nullptr, &typeid(Object)});
  return t;
}

namespace {
[[maybe_unused]] const Type& registered = Object::StaticType();
}

const Type& Object::GetType() const {
  // A class derived without PLAT_TYPE still reports its own type if one was registered for it.
  if (const Type* t = TypeRegistry::Get().FindNative(typeid(*this))) return *t;
  return StaticType();
}

std::string Object::ToString() const { return GetType().FullName(); }

}  // namespace plat
