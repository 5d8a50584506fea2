/*
 * Finds members of registered types by name and reads, writes, calls or constructs through them.
 * Get, Set and Call first pass the target to TargetType, which tells a type value (static side)
 * from an object (instance side) and rejects nil and destroyed ones; that side then sets the flags
 * of the lookup. Values are checked before the member runs, so a mismatch is reported with the
 * names involved. Resolve and Offers answer questions about a type and need no target.
 */
#include "Platform/Runtime/ByName.h"

#include <fmt/format.h>

#include "Platform/Base/Lifetime.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/TypeOf.h"
#include "Platform/Runtime/TypeRegistry.h"

namespace plat::byname {
namespace {

constexpr BindingFlags kInstance = BindingFlags::Instance | BindingFlags::Public;
constexpr BindingFlags kStatic = BindingFlags::Static | BindingFlags::Public;
constexpr BindingFlags kReadable = BindingFlags::GetField | BindingFlags::GetProperty;
constexpr BindingFlags kWritable = BindingFlags::SetField | BindingFlags::SetProperty;

// Indexed by the value of MemberKind, so the words must keep the order of that enum.
constexpr std::string_view kNames[] = {"none",           "method",      "static-method", "property",
                                       "static-property", "field",       "static-field",  "constructor",
                                       "event",           "enum-value"};

BindingFlags Side(bool isStatic) { return isStatic ? kStatic : kInstance; }

// Null gives the word "null", so an error message can be built for a value that has no type.
std::string_view TypeText(const Type* t) { return t ? std::string_view(t->FullName()) : std::string_view("null"); }

// Being noreturn, it can end Get without a return value, and Set can use its member pointer after
// the check.
[[noreturn]] void NoMember(const Type& t, std::string_view name) {
  throw MissingMemberError(fmt::format("{} has no member '{}'", t.FullName(), name));
}

// The receiver's type, or the type a type value names (statics).
const Type& TargetType(const Value& target, bool& isStatic) {
  isStatic = target.Kind() == ValueKind::Type;
  if (isStatic) return *target.TypeRef();
  if (target.IsNull()) {
    // A destroyed scene object also counts as null but keeps its kind, which is how it is told
    // apart from plain nil.
    if (target.Kind() == ValueKind::SceneObject) throw DestroyedObjectError("the object was destroyed");
    throw ArgumentNullError("a member was used on nothing (nil)");
  }
  const Type* t = target.GetType();
  if (!t) throw InvalidOperationError(fmt::format("a {} has no members", KindName(target.Kind())));
  return *t;
}

// i counts from 0 and the message from 1: index 0 with the name "speed" gives "argument 1
// ('speed')".
std::string ParamText(const Method& m, std::size_t i) {
  const Parameter& p = m.params[i];
  return p.name.empty() ? fmt::format("argument {}", i + 1) : fmt::format("argument {} ('{}')", i + 1, p.name);
}

bool IsCallbackType(const Type* t) { return t == &BuiltinType(Builtin::Delegate); }

}  // namespace

std::string_view KindName(MemberKind k) { return kNames[std::size_t(k)]; }

MemberKind KindNamed(std::string_view word) {
  // Starts at 1 to pass over "none", which gives None through the final return like an unknown
  // word.
  for (std::size_t i = 1; i < std::size(kNames); ++i)
    if (kNames[i] == word) return MemberKind(i);
  return MemberKind::None;
}

MemberKind Resolve(const Type& type, std::string_view name, bool isStatic) {
  const BindingFlags side = Side(isStatic);
  if (const Member* m = type.FindMember(name, side | kReadable | kWritable)) {
    if (m->isProperty) return isStatic ? MemberKind::StaticProperty : MemberKind::Property;
    return isStatic ? MemberKind::StaticField : MemberKind::Field;
  }
  if (type.HasMethodNamed(name, side | BindingFlags::InvokeMethod))
    return isStatic ? MemberKind::StaticMethod : MemberKind::Method;
  // Enum values are looked up on their own because they are neither members nor methods, and only
  // the type itself offers them, not an instance.
  if (isStatic && type.IsEnum() && type.FindEnum(name)) return MemberKind::EnumValue;
  return MemberKind::None;
}

bool Offers(const Type& type, std::string_view name, MemberKind kind) {
  switch (kind) {
    case MemberKind::None: return false;
    case MemberKind::Constructor: {
      // New refuses interfaces as well, so the two agree.
      if (type.IsInterface()) return false;
      if (type.CanCreate()) return true;
      for (const Constructor& c : type.Constructors())
        if (c.visibility == Visibility::Public) return true;
      return false;
    }
    case MemberKind::Event: {
      const Member* m = type.FindMember(name, kInstance | kReadable | kWritable);
      // The static side is tried only when the instance side has nothing by this name, so an
      // instance member that is not a callback hides a static one that is.
      if (!m) m = type.FindMember(name, kStatic | kReadable | kWritable);
      return m && IsCallbackType(m->type);
    }
    case MemberKind::EnumValue: return type.IsEnum() && type.FindEnum(name);
    default: break;
  }
  const bool isStatic = kind == MemberKind::StaticMethod || kind == MemberKind::StaticProperty ||
                        kind == MemberKind::StaticField;
  // The kinds must match exactly: asking for a Property when the name is a Field gives false.
  MemberKind found = Resolve(type, name, isStatic);
  if (found == kind) return true;
  // A name that is both a field or property and a method: the method counts too.
  if ((kind == MemberKind::Method || kind == MemberKind::StaticMethod) && found != MemberKind::None)
    return type.HasMethodNamed(name, Side(isStatic) | BindingFlags::InvokeMethod);
  return false;
}

const Type& TypeNamed(std::string_view fullName) {
  if (const Type* t = TypeRegistry::Get().Find(fullName)) return *t;
  throw TypeLoadError(fmt::format("no type '{}' is registered", fullName));
}

const Method& PickMethod(const Type& type, std::string_view name, std::span<const Value> args, bool isStatic) {
  const BindingFlags flags = Side(isStatic) | BindingFlags::InvokeMethod;
  const Method* m = type.FindMethod(name, args, flags);
  if (!m) {
    // Separates an unknown name from a known one that has no fit for these arguments, so that the
    // caller learns which of the two was wrong.
    if (!type.HasMethodNamed(name, flags)) NoMember(type, name);
    throw MissingMemberError(fmt::format("{} has no {}method '{}' taking {} arguments", type.FullName(),
                                         isStatic ? "static " : "", name, args.size()));
  }
  // Uses the same index for both lists, so it relies on FindMethod returning a method with at
  // least as many parameters as there are arguments. The first argument that does not fit is the
  // one reported.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (m->params[i].Accepts(args[i])) continue;
    const Type* want = m->params[i].type;
    const std::string where = fmt::format("{}.{}", TypeText(m->declaringType), m->name);
    if (IsCallbackType(want))
      throw InvalidCastError(fmt::format("{}: {} must be a function, not a {}", where, ParamText(*m, i),
                                         TypeText(args[i].GetType())));
    throw InvalidCastError(fmt::format("{}: {} must be a {}, not a {}", where, ParamText(*m, i), TypeText(want),
                                       TypeText(args[i].GetType())));
  }
  return *m;
}

Value Get(const Value& target, std::string_view name) {
  bool isStatic = false;
  const Type& t = TargetType(target, isStatic);
  // A static member gets an empty receiver, because the target is then the type and not an
  // instance of it.
  if (const Member* m = t.FindMember(name, Side(isStatic) | kReadable)) return m->Get(isStatic ? Value() : target);
  if (isStatic && t.IsEnum())
    if (const EnumValue* e = t.FindEnum(name)) return Value::Enum(t, e->value);
  // Tested last, only to give a more helpful error than "has no member" when a method is read like
  // a field.
  if (t.HasMethodNamed(name, Side(isStatic) | BindingFlags::InvokeMethod))
    throw InvalidOperationError(fmt::format("{}.{} is a method: call it", t.FullName(), name));
  NoMember(t, name);
}

void Set(const Value& target, std::string_view name, const Value& v) {
  bool isStatic = false;
  const Type& t = TargetType(target, isStatic);
  // Asks for writable members only, where Get asks for readable ones.
  const Member* m = t.FindMember(name, Side(isStatic) | kWritable);
  if (!m) NoMember(t, name);
  // A temporary Parameter is made to borrow its Accepts rule, so assignment takes the same values
  // as passing an argument. A member with no type skips the check.
  if (m->type && !Parameter{std::string(name), m->type}.Accepts(v)) {
    if (IsCallbackType(m->type))
      throw InvalidCastError(fmt::format("{}.{} takes a function, not a {}", t.FullName(), name, TypeText(v.GetType())));
    throw InvalidCastError(fmt::format("{}.{} takes a {}, not a {}", t.FullName(), name, TypeText(m->type),
                                       TypeText(v.GetType())));
  }
  m->Set(isStatic ? Value() : target, v);
}

Value Call(const Value& target, std::string_view name, std::span<const Value> args) {
  bool isStatic = false;
  const Type& t = TargetType(target, isStatic);
  const Method& m = PickMethod(t, name, args, isStatic);
  return m.Invoke(isStatic ? Value() : target, args);
}

Value New(const Type& type, std::span<const Value> args) {
  // Turned away first so that the error gives the reason; choosing a constructor is left to
  // Type::Create.
  if (type.IsInterface()) throw TypeLoadError(fmt::format("{} is an interface: it has no constructor", type.FullName()));
  return type.Create(args);
}

}  // namespace plat::byname
