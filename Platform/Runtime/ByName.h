#pragma once
// How a game-rules module reaches host members by name, the same way from Lua and from a native
// module: what a name is on a type, and reads, writes, calls and construction that fail with an
// error naming the type and the member ("Tavorine.X has no member 'Y'"), or the parameter a
// wrong argument was passed for.
#include <span>
#include <string_view>

#include "Platform/Runtime/Type.h"
#include "Platform/Runtime/Value.h"

namespace plat::byname {

enum class MemberKind : std::uint8_t {
  None, Method, StaticMethod, Property, StaticProperty, Field, StaticField, Constructor, Event, EnumValue,
};
// "method", "static-method", "property", ... (the contract list's words); "none" for None.
std::string_view KindName(MemberKind k);
// None for a word that names no kind.
MemberKind KindNamed(std::string_view word);

// What `name` is on `type`, on its instance side or its static side: a field or property first,
// then a method of any arity, then (static side) an enum value. Public members only.
MemberKind Resolve(const Type& type, std::string_view name, bool isStatic);
// Whether `type` offers `name` as `kind`. For Constructor the name is not looked at: any
// public constructor, or default creation, counts. An Event is a field or property holding a
// callback.
bool Offers(const Type& type, std::string_view name, MemberKind kind);

// TypeLoadError "no type 'X' is registered" when missing.
const Type& TypeNamed(std::string_view fullName);

// `target` is an object (instance members) or a type value (static members). Errors:
// MissingMemberError "X has no member 'Y'" (or "... no method 'Y' taking N arguments"),
// InvalidCastError naming the parameter, DestroyedObjectError for a destroyed object.
Value Get(const Value& target, std::string_view name);
void Set(const Value& target, std::string_view name, const Value& v);
Value Call(const Value& target, std::string_view name, std::span<const Value> args);
// A new object of `type` by the constructor that fits the arguments.
Value New(const Type& type, std::span<const Value> args);

// The method a call by name runs: picked by arity and argument types, the arguments checked
// against its parameters (the error names the parameter). Never null.
const Method& PickMethod(const Type& type, std::string_view name, std::span<const Value> args, bool isStatic);

}  // namespace plat::byname
