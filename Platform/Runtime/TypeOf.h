/*
 * Maps a C++ type to its runtime descriptor at compile time. TypeOf strips references and const,
 * then tries the type's own StaticType(), then a PlatTypeOf overload, and last the BuiltinOf
 * table. Handles and containers in that table call TypeOf again on their element types, so nested
 * types resolve step by step. Callback types share one descriptor, and CallbackSignature tells
 * their signatures apart.
 */
#pragma once
// TypeOf<T>(): the descriptor of a C++ type. Classes and interfaces answer through PLAT_TYPE /
// PLAT_INTERFACE, enums through PLAT_ENUM, built-in and math types through the table below,
// and handles and containers through their element types.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Platform/Base/Lifetime.h"
#include "Platform/Runtime/Type.h"

namespace plat {

// Declarations suffice because the table uses these names only as template arguments, which spares
// this header their definitions.
class Value;
struct Vector2;
struct Vector3;
struct Vector4;
struct Quaternion;
struct Color;
struct Color32;
struct Rect;
struct Matrix4x4;
class DateTime;
class TimeSpan;
class Guid;
template <class Sig>
class Delegate;

// Count must stay last: its value, 28 here, is the number of entries before it.
enum class Builtin : std::uint8_t {
  Void, Object, Boolean, SByte, Byte, Int16, UInt16, Int32, UInt32, Int64, UInt64, Single, Double,
  String, Bytes, Vector2, Vector3, Vector4, Quaternion, Color, Color32, Rect, Matrix4x4, DateTime,
  TimeSpan, Guid, Type, Delegate, Count
};
const Type& BuiltinType(Builtin b);

// Array ("T[]"), list and map types, made on first use.
const Type& ArrayOf(const Type& element);
const Type& ListOf(const Type& element);
const Type& MapOf(const Type& key, const Type& value);

// Declared ahead of its definition because the handle and container entries below call it.
template <class T>
const Type& TypeOf();

namespace detail {
// Left undefined on purpose of lookup: a type with no entry fails to compile instead of getting a
// wrong descriptor.
template <class T>
struct BuiltinOf;
#define PLAT_BUILTIN_OF(T, B) \
  template <>                 \
  struct BuiltinOf<T> {       \
    static const Type& Get() { return BuiltinType(Builtin::B); } \
  };
// Several C++ types may share a descriptor: char and signed char are both SByte, long and long
// long both Int64. The byte vector is a full specialization, so it wins over the general vector
// entry and is Bytes, not a list.
PLAT_BUILTIN_OF(void, Void)
PLAT_BUILTIN_OF(Value, Object)
PLAT_BUILTIN_OF(bool, Boolean)
PLAT_BUILTIN_OF(signed char, SByte)
PLAT_BUILTIN_OF(char, SByte)
PLAT_BUILTIN_OF(unsigned char, Byte)
PLAT_BUILTIN_OF(short, Int16)
PLAT_BUILTIN_OF(unsigned short, UInt16)
PLAT_BUILTIN_OF(int, Int32)
PLAT_BUILTIN_OF(unsigned, UInt32)
PLAT_BUILTIN_OF(long, Int64)
PLAT_BUILTIN_OF(unsigned long, UInt64)
PLAT_BUILTIN_OF(long long, Int64)
PLAT_BUILTIN_OF(unsigned long long, UInt64)
PLAT_BUILTIN_OF(float, Single)
PLAT_BUILTIN_OF(double, Double)
PLAT_BUILTIN_OF(std::string, String)
PLAT_BUILTIN_OF(std::vector<std::uint8_t>, Bytes)
PLAT_BUILTIN_OF(std::shared_ptr<std::vector<std::uint8_t>>, Bytes)
PLAT_BUILTIN_OF(Vector2, Vector2)
PLAT_BUILTIN_OF(Vector3, Vector3)
PLAT_BUILTIN_OF(Vector4, Vector4)
PLAT_BUILTIN_OF(Quaternion, Quaternion)
PLAT_BUILTIN_OF(Color, Color)
PLAT_BUILTIN_OF(Color32, Color32)
PLAT_BUILTIN_OF(Rect, Rect)
PLAT_BUILTIN_OF(Matrix4x4, Matrix4x4)
PLAT_BUILTIN_OF(DateTime, DateTime)
PLAT_BUILTIN_OF(TimeSpan, TimeSpan)
PLAT_BUILTIN_OF(Guid, Guid)
PLAT_BUILTIN_OF(const Type*, Type)
#undef PLAT_BUILTIN_OF

template <class T>
struct BuiltinOf<std::shared_ptr<T>> {
  // Ownership is dropped: a shared_ptr<T>, a Weak<T> and a T all give the same descriptor.
  static const Type& Get() { return TypeOf<T>(); }
};
// A pointer parameter to an object names the object's type.
template <class T>
  requires std::is_polymorphic_v<T>
struct BuiltinOf<T*> {
  // The constraint keeps pointers to non-polymorphic types out of this entry. For a pointer to
  // const, T carries the const and TypeOf strips it.
  static const Type& Get() { return TypeOf<T>(); }
};
template <class T>
struct BuiltinOf<Weak<T>> {
  static const Type& Get() { return TypeOf<T>(); }
};
template <class T>
struct BuiltinOf<std::vector<T>> {
  // For a vector of shared_ptr<T>, TypeOf first unwraps the handle, so the result is
  // ListOf(TypeOf<T>()).
  static const Type& Get() { return ListOf(TypeOf<T>()); }
};
template <class K, class V>
struct BuiltinOf<std::map<K, V>> {
  static const Type& Get() { return MapOf(TypeOf<K>(), TypeOf<V>()); }
};
template <class K, class V>
struct BuiltinOf<std::unordered_map<K, V>> {
  // Ordered and unordered maps with the same key and value types get the same descriptor.
  static const Type& Get() { return MapOf(TypeOf<K>(), TypeOf<V>()); }
};
template <class Sig>
struct BuiltinOf<Delegate<Sig>> {
  // The signature is lost here; CallbackSig keeps it.
  static const Type& Get() { return BuiltinType(Builtin::Delegate); }
};

template <class T>
struct CallbackSig {
  static constexpr const std::type_info* Get() { return nullptr; }
};
template <class Sig>
struct CallbackSig<Delegate<Sig>> {
  // Sig is a function type such as void(int), so its type_info distinguishes delegates that share
  // the one descriptor.
  static const std::type_info* Get() { return &typeid(Sig); }
};
}  // namespace detail

// The signature of a callback type (a Delegate), else null.
template <class T>
const std::type_info* CallbackSignature() {
  return detail::CallbackSig<std::remove_cvref_t<T>>::Get();
}

template <class T>
const Type& TypeOf() {
  using U = std::remove_cvref_t<T>;
  // Order matters: a class with its own StaticType() never reaches the table. The return type must
  // be exactly const Type&, or the branch is passed over.
  if constexpr (requires { { U::StaticType() } -> std::same_as<const Type&>; }) {
    return U::StaticType();
  } else if constexpr (requires {  // found by argument-dependent lookup; see PLAT_ENUM
                         { PlatTypeOf(static_cast<U*>(nullptr)) } -> std::same_as<const Type&>;
                       }) {
    // The null pointer only carries the type, so that overload resolution picks the function
    // declared for U.
    return PlatTypeOf(static_cast<U*>(nullptr));
  } else {
    return detail::BuiltinOf<U>::Get();
  }
}

}  // namespace plat
