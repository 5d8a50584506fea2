#pragma once
// Registration of component types, so that they can be cloned, and created and found by their
// registered full name (asset templates, components named by the game-rules module):
//
//   class Spinner : public plat::Behaviour {
//     PLAT_COMPONENT(Spinner, plat::Behaviour, "Client.Spinner")
//    public:
//     float speed = 1;
//     void Update() override;
//   };
//
// The copy constructor is what Instantiate uses; a type that cannot be copied can still be
// registered and created by name, but cloning it throws.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "Platform/Runtime/Object.h"
#include "Platform/Scene/Hooks.h"

namespace plat {

class Component;

class ComponentTypes {
 public:
  using Factory = std::unique_ptr<Component> (*)();
  struct Entry {
    Factory create = nullptr;
    std::uint8_t hooks = kAllHooks;
  };
  static void Register(const Type& type, Factory create, std::uint8_t hooks);
  // Null when the type has no registered factory.
  static const Entry* Find(const Type& type);
};

namespace detail {

template <class Self>
std::unique_ptr<Component> CloneAs(const Self& self) {
  if constexpr (std::is_copy_constructible_v<Self>) {
    return std::make_unique<Self>(self);
  } else {
    throw std::logic_error("component type " + Self::StaticType().FullName() + " cannot be copied");
  }
}

template <class Self>
bool RegisterComponentType() {
  if constexpr (std::is_default_constructible_v<Self> && !std::is_abstract_v<Self>) {
    ComponentTypes::Register(
        Self::StaticType(), []() -> std::unique_ptr<Component> { return std::make_unique<Self>(); },
        HookMaskOf<Self>());
  } else {
    ComponentTypes::Register(Self::StaticType(), nullptr, HookMaskOf<Self>());
  }
  return true;
}

}  // namespace detail
}  // namespace plat

#define PLAT_COMPONENT(Self, BaseT, FullName)                                             \
  PLAT_TYPE(Self, BaseT, FullName)                                                        \
                                                                                          \
 public:                                                                                  \
  std::unique_ptr<::plat::Component> CloneComponent() const override {                   \
    return ::plat::detail::CloneAs<Self>(*this);                                          \
  }                                                                                       \
                                                                                          \
 private:                                                                                 \
  [[maybe_unused]] static inline const bool platComponentRegistered_ =                    \
      ::plat::detail::RegisterComponentType<Self>();
