#pragma once
// Registering an enum, at the namespace scope of the enum:
//
//   enum class Mode { Off, Reflect = 4, Interpreter };
//   PLAT_ENUM(Mode, "Tavorine.Mode", Off, Reflect, Interpreter)
//
// and, for an enum declared inside a class, inside that class:
//
//   PLAT_NESTED_ENUM(Kind, "Tavorine.Outer+Kind", A, B)
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "Platform/Runtime/TypeOf.h"
#include "Platform/Runtime/TypeRegistry.h"

namespace plat::detail {

const Type& DefineEnum(std::string_view fullName, const std::type_info& native,
                       std::initializer_list<EnumValue> values);

}  // namespace plat::detail

#define PLAT_PP_PARENS ()
#define PLAT_PP_EXPAND(...) PLAT_PP_EXPAND3(PLAT_PP_EXPAND3(PLAT_PP_EXPAND3(PLAT_PP_EXPAND3(__VA_ARGS__))))
#define PLAT_PP_EXPAND3(...) PLAT_PP_EXPAND2(PLAT_PP_EXPAND2(PLAT_PP_EXPAND2(PLAT_PP_EXPAND2(__VA_ARGS__))))
#define PLAT_PP_EXPAND2(...) PLAT_PP_EXPAND1(PLAT_PP_EXPAND1(PLAT_PP_EXPAND1(PLAT_PP_EXPAND1(__VA_ARGS__))))
#define PLAT_PP_EXPAND1(...) __VA_ARGS__
// Calls m(ctx, x) for each x (up to 256).
#define PLAT_PP_FOR_EACH(m, ctx, ...) __VA_OPT__(PLAT_PP_EXPAND(PLAT_PP_FOR_EACH_1(m, ctx, __VA_ARGS__)))
#define PLAT_PP_FOR_EACH_1(m, ctx, x, ...) m(ctx, x) __VA_OPT__(PLAT_PP_FOR_EACH_AGAIN PLAT_PP_PARENS(m, ctx, __VA_ARGS__))
#define PLAT_PP_FOR_EACH_AGAIN() PLAT_PP_FOR_EACH_1

#define PLAT_ENUM_ENTRY_(E, x) ::plat::EnumValue{#x, static_cast<std::int64_t>(E::x)},

#define PLAT_ENUM_BODY_(E, FullName, ...)                                                     \
  {                                                                                           \
    static const ::plat::Type& t = ::plat::detail::DefineEnum(                                \
        FullName, typeid(E), {PLAT_PP_FOR_EACH(PLAT_ENUM_ENTRY_, E, __VA_ARGS__)});           \
    return t;                                                                                 \
  }

#define PLAT_ENUM(E, FullName, ...)                                                           \
  [[maybe_unused]] inline const ::plat::Type& PlatTypeOf(E*) PLAT_ENUM_BODY_(E, FullName, __VA_ARGS__) \
  [[maybe_unused]] inline const ::plat::Type& platEnumRegistered_##E = PlatTypeOf(static_cast<E*>(nullptr));

#define PLAT_NESTED_ENUM(E, FullName, ...)                                                    \
  friend const ::plat::Type& PlatTypeOf(E*) PLAT_ENUM_BODY_(E, FullName, __VA_ARGS__)        \
  [[maybe_unused]] static inline const ::plat::Type& platEnumRegistered_##E =                 \
      PlatTypeOf(static_cast<E*>(nullptr));
