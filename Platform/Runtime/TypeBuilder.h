#pragma once
// Building framework descriptors from C++ declarations (used through PLAT_TYPE and Reflect).
#include <concepts>
#include <string_view>
#include <type_traits>

#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/TypeRegistry.h"

namespace plat {

inline constexpr std::string_view kFrameworkAssembly = "Tavorine";

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(Type& t) : t_(t) {}
  Type& Descriptor() { return t_; }

  template <class I>
  TypeBuilder& Implements() {
    static_assert(std::is_base_of_v<I, T>);
    t_.AddInterface(I::StaticType());
    return *this;
  }

 private:
  Type& t_;
};

namespace detail {

template <class T>
concept Reflectable = requires(TypeBuilder<T>& b) {
  { T::Reflect(b) };
  requires std::same_as<decltype(&T::Reflect), void (*)(TypeBuilder<T>&)>;
};

template <class Self, class Base>
const Type& DefineClass(std::string_view fullName) {
  static_assert(std::is_base_of_v<Object, Self>, "PLAT_TYPE classes derive from plat::Object");
  static_assert(std::is_base_of_v<Base, Self>);
  Type& t = TypeRegistry::Get().Register({std::string(fullName), std::string(kFrameworkAssembly),
                                          TypeKind::Class, TypeOrigin::Framework,
                                          &Base::StaticType(), &typeid(Self)});
  if constexpr (Reflectable<Self>) {
    TypeBuilder<Self> b(t);
    Self::Reflect(b);
  }
  return t;
}

template <class Self>
const Type& DefineInterface(std::string_view fullName) {
  Type& t = TypeRegistry::Get().Register({std::string(fullName), std::string(kFrameworkAssembly),
                                          TypeKind::Interface, TypeOrigin::Framework, nullptr,
                                          &typeid(Self)});
  if constexpr (Reflectable<Self>) {
    TypeBuilder<Self> b(t);
    Self::Reflect(b);
  }
  return t;
}

}  // namespace detail
}  // namespace plat
