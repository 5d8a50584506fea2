// The parts of descriptors that run code: calls, member access, construction.
#include <fmt/format.h>

#include "Platform/Runtime/Enum.h"
#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/Value.h"

namespace plat {
namespace {

// A null type leaves just the member's name, so error texts can be built for members without a
// declaring type.
std::string Where(const Type* t, std::string_view member) {
  return t ? fmt::format("{}.{}", t->FullName(), member) : std::string(member);
}

// The count must match exactly; a missing trailing argument is an error here and is not filled in.
void CheckArity(const Method& m, std::size_t n) {
  if (n != m.Arity())
    throw MissingMemberError(fmt::format("{} takes {} arguments, not {}", Where(m.declaringType, m.name),
                                         m.Arity(), n));
}

// Compares descriptor addresses, not names. Boolean is absent from the table, so numbers do not
// fit bool parameters.
bool IsNumeric(const Type& t) {
  static const Builtin kNumeric[] = {Builtin::SByte, Builtin::Byte,   Builtin::Int16,  Builtin::UInt16,
                                     Builtin::Int32, Builtin::UInt32, Builtin::Int64,  Builtin::UInt64,
                                     Builtin::Single, Builtin::Double};
  for (Builtin b : kNumeric)
    if (&t == &BuiltinType(b)) return true;
  return false;
}

// The kinds that accept null. String is matched by its descriptor, on top of the kinds listed.
bool IsReference(const Type& t) {
  return t.Kind() == TypeKind::Class || t.Kind() == TypeKind::Interface || t.Kind() == TypeKind::Array ||
         t.Kind() == TypeKind::List || t.Kind() == TypeKind::Map || &t == &BuiltinType(Builtin::String);
}

bool Fits(const Value& v, const Parameter& p) { return p.Accepts(v); }

}  // namespace

// Tests run from loosest to strictest, and the first one that applies decides. It only answers
// whether a value may be passed; nothing is converted here.
bool Parameter::Accepts(const Value& v) const {
  // A parameter with no recorded type, or of the root object type, takes anything, null included,
  // so this precedes the null test.
  if (!type || type == &Object::StaticType()) return true;
  if (v.IsNull()) return IsReference(*type) || type == &BuiltinType(Builtin::Delegate);
  // Width and sign are not compared: 300 fits a Byte parameter as far as this test goes. Enums
  // take integral numbers only, so 2.5 is refused for one.
  if (v.IsNumber()) return IsNumeric(*type) || (type->IsEnum() && v.IsIntegral());
  // Bytes has its own descriptor and also takes lists and strings, so it is settled before the
  // general list rule.
  if (type == &BuiltinType(Builtin::Bytes))
    return v.Kind() == ValueKind::Bytes || v.Kind() == ValueKind::List || v.Kind() == ValueKind::String;
  // A sequence or a map is converted item by item (a script's table of texts is a list of objects).
  if (type->Kind() == TypeKind::List || type->Kind() == TypeKind::Array)
    return v.Kind() == ValueKind::List || v.Kind() == ValueKind::Array;
  if (type->Kind() == TypeKind::Map) return v.Kind() == ValueKind::Map;
  // What remains is matched by inheritance: first the value's own type, then the type of the
  // object it holds or bridges to.
  const Type* vt = v.GetType();
  if (!vt) return false;
  // A framework object held as a script object's bridge, or a live scene object.
  if (vt->IsA(*type)) return true;
  if (const Object* o = v.ObjectOrBridge()) return o->GetType().IsA(*type);
  return false;
}

// Checks the argument count, then that a body exists, so either mistake surfaces as
// MissingMemberError before anything runs. Argument types are not checked here.
Value Method::Invoke(const Value& self, std::span<const Value> args) const {
  CheckArity(*this, args.size());
  if (!call) throw MissingMemberError(fmt::format("{} has no body", Where(declaringType, name)));
  return call(self, args);
}

// Same checks as Invoke, but callOwn is preferred when it is set; otherwise this runs the same
// function as Invoke.
Value Method::InvokeOwn(const Value& self, std::span<const Value> args) const {
  CheckArity(*this, args.size());
  const Invoker& f = callOwn ? callOwn : call;
  if (!f) throw MissingMemberError(fmt::format("{} has no body", Where(declaringType, name)));
  return f(self, args);
}

Value Member::Get(const Value& self) const {
  if (!get) throw MissingMemberError(fmt::format("{} cannot be read", Where(declaringType, name)));
  return get(self);
}

// A missing setter raises InvalidOperationError, whereas a missing getter in Get raises
// MissingMemberError; callers that catch one will not necessarily catch the other.
void Member::Set(const Value& self, const Value& v) const {
  if (!set) throw InvalidOperationError(fmt::format("{} is read-only", Where(declaringType, name)));
  set(self, v);
}

Value Type::Call(const Value& self, std::string_view name, std::span<const Value> args) const {
  // Lookup goes by name and argument count, with non-public methods included. Argument types play
  // no part in the choice.
  const Method* m = FindMethod(name, args.size(), BindingFlags::Default | BindingFlags::NonPublic);
  if (!m)
    throw MissingMemberError(
        fmt::format("{} has no method '{}' taking {} arguments", fullName_, name, args.size()));
  return m->call(self, args);
}

// Mirrors the choices in Create() without running anything, so the two must change together: true
// means Create() has a creator or a constructor without parameters to call.
bool Type::CanCreate() const {
  if (kind_ == TypeKind::Interface) return false;
  if (creator_) return true;
  for (const Constructor& c : constructors_)
    if (c.Arity() == 0) return true;
  return false;
}

// The creator wins over a declared parameterless constructor. Interfaces skip both and end in the
// TypeLoadError below, even if a creator was set.
Value Type::Create() const {
  if (kind_ != TypeKind::Interface) {
    if (creator_) return creator_({});
    for (const Constructor& c : constructors_)
      if (c.Arity() == 0) return c.create({});
  }
  throw TypeLoadError(fmt::format("'{}' has no parameterless constructor", fullName_));
}

// Picks a constructor by argument count and then by Parameter::Accepts, and requires exactly one
// fit. There is no ranking: with one constructor taking Int32 and another taking Single, the
// number 1 fits both and the call is refused as ambiguous. The creator is consulted only when
// there are no arguments.
Value Type::Create(std::span<const Value> args) const {
  if (args.empty()) return Create();
  const Constructor* pick = nullptr;
  // candidates counts constructors of the right length and serves the error text; fitting counts
  // those whose parameters also accept the values, and decides.
  int candidates = 0, fitting = 0;
  for (const Constructor& c : constructors_) {
    if (c.Arity() != args.size()) continue;
    ++candidates;
    bool fits = true;
    for (std::size_t i = 0; i < args.size() && fits; ++i) fits = Fits(args[i], c.params[i]);
    if (fits) ++fitting, pick = &c;
  }
  // Past this check fitting is 1, so pick is set and is the sole match.
  if (fitting != 1)
    throw MissingMemberError(fitting > 1 ? fmt::format("several constructors of '{}' fit {} arguments",
                                                       fullName_, args.size())
                                         : fmt::format("'{}' has no constructor for these {} arguments ({} "
                                                       "take that many)",
                                                       fullName_, args.size(), candidates));
  return pick->create(args);
}

// Goes through Create(), so its errors apply too. The shared_ptr is copied out on return, which
// keeps the object alive after the local Value is gone.
std::shared_ptr<Object> Type::CreateObject() const {
  Value v = Create();
  if (auto& o = v.ObjectRef()) return o;
  throw TypeLoadError(fmt::format("'{}' is not a framework class", fullName_));
}

namespace detail {
// Registers an enum as a framework type, adds its names and values, and returns the registry's
// descriptor. Registering the same name twice throws from Register.
const Type& DefineEnum(std::string_view fullName, const std::type_info& native,
                       std::initializer_list<EnumValue> values) {
  Type& t = TypeRegistry::Get().Register({std::string(fullName), std::string(kFrameworkAssembly),
                                          TypeKind::Enum, TypeOrigin::Framework, nullptr, &native});
  for (const EnumValue& v : values) t.AddEnumValue(v.name, v.value);
  // A default-created enum is 0 even when no listed name has that value. Capturing t by reference
  // works because the registry owns the descriptor on the heap and does not free it on unload.
  t.SetCreator([&t](std::span<const Value>) { return Value::Enum(t, 0); });
  return t;
}
}  // namespace detail

}  // namespace plat
