/*
 * Sorts runtime-described member types into the kinds a cell reader can switch on, and lists,
 * creates and clears record members through the same descriptors. KindOf compares descriptor
 * addresses, so a type counts as a built-in only when it is that very registry object. Nothing
 * here keeps state between calls.
 */
#include "Tavorine/Services/Data/Records/Records.h"

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeOf.h"

namespace Tavorine {
namespace {

std::vector<const plat::Member*> Public(const plat::Type& t, bool properties) {
  std::vector<const plat::Member*> out;
  for (const plat::Member* m : t.AllMembers())
    if (m->isProperty == properties && !m->isStatic && m->visibility == plat::Visibility::Public) out.push_back(m);
  return out;
}

}  // namespace

plat::Value DefaultInstantiate(const plat::Type& type) {
  if (!type.CanCreate()) throw plat::TypeLoadError("No parameterless constructor defined for type '" + type.FullName() + "'.");
  return type.Create();
}

std::vector<const plat::Member*> PublicInstanceProperties(const plat::Type& t) { return Public(t, true); }
std::vector<const plat::Member*> PublicInstanceFields(const plat::Type& t) { return Public(t, false); }

MemberKind KindOf(const plat::Type& t) {
  using plat::Builtin;
  auto is = [&](Builtin b) { return &t == &plat::BuiltinType(b); };
  if (is(Builtin::String)) return MemberKind::Text;
  if (is(Builtin::Int32)) return MemberKind::Int32;
  if (is(Builtin::Boolean)) return MemberKind::Bool;
  if (is(Builtin::Double)) return MemberKind::Double;
  if (is(Builtin::Single)) return MemberKind::Single;
  if (is(Builtin::TimeSpan)) return MemberKind::TimeSpan;
  if (is(Builtin::DateTime)) return MemberKind::DateTime;
  // Only enums outside a module stop here. A module's enum falls through to ModuleEnum further
  // down, which SQLiteORM reads as a plain Int32 instead of an enum value.
  if (t.IsEnum() && !t.IsModule()) return MemberKind::RuntimeEnum;
  if (is(Builtin::Int64)) return MemberKind::Int64;
  if (is(Builtin::UInt32)) return MemberKind::UInt32;
  if (is(Builtin::Byte)) return MemberKind::UInt8;
  if (is(Builtin::UInt16)) return MemberKind::UInt16;
  if (is(Builtin::Int16)) return MemberKind::Int16;
  if (is(Builtin::SByte)) return MemberKind::Int8;
  // Has to precede the List test: a byte array is an Array too, and as List its cell would be
  // parsed as JSON text instead of being read as a blob.
  if (is(Builtin::Bytes) || (t.Kind() == plat::TypeKind::Array && t.Element() == &plat::BuiltinType(Builtin::Byte)))
    return MemberKind::Bytes;
  if (is(Builtin::Guid)) return MemberKind::Guid;
  if (t.IsEnum()) return MemberKind::ModuleEnum;
  if (t.Kind() == plat::TypeKind::List || t.Kind() == plat::TypeKind::Array) return MemberKind::List;
  return MemberKind::Other;
}

void SetNothing(const plat::Member& m, const plat::Value& record) {
  try {
    m.Set(record, plat::Value());
  } catch (const std::exception&) {
    // A value-typed member has no "nothing": it keeps what it had.
  }
}

}  // namespace Tavorine
