/*
 * Finds and uses constructors, methods, fields and properties at run time by name or parameter
 * types, and converts text to a value of a given type. The first half holds the C++ functions; the
 * second registers them under a type name, so that the game-rules module can call them with plain
 * integers and sequences. Small adapters turn those into flags, argument lists and type lists
 * before passing the call on. Registration runs during static initialisation, through the
 * reference at the end.
 */
#include "Tavorine/Hotfix/ReflectionAssist.h"

#include <fmt/format.h>

#include "Platform/Runtime/DateTime.h"
#include "Platform/Runtime/Guid.h"
#include "Platform/Runtime/Text.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Runtime/TypeOf.h"
#include "Platform/Runtime/TypeRegistry.h"

namespace Tavorine {
namespace {

// Every visibility other than Public needs the NonPublic bit; there is no finer choice between
// them.
bool Visible(plat::Visibility v, plat::BindingFlags f) {
  return plat::Has(f, v == plat::Visibility::Public ? plat::BindingFlags::Public : plat::BindingFlags::NonPublic);
}

// The callers have already dealt with a null object, so this throw is for a value that is not null
// and still reports no type.
const plat::Type& TypeOfObject(const plat::Value& v) {
  const plat::Type* t = v.GetType();
  if (!t) throw plat::ArgumentNullError("the object has no type");
  return *t;
}

template <class T>
plat::Value Parsed(std::string_view text) {
  return plat::Value(plat::Parse<T>(text));
}

}  // namespace

// A null object gives a null value before any lookup, so a wrong method name goes unnoticed there.
// Otherwise the method is chosen by name, argument count and flags; the types of the arguments are
// not part of the lookup.
plat::Value ReflectionAssist::MethodMember(const plat::Value& rObject, std::string_view rMemberName,
                                           Flags rBindFlags, const plat::ArgList& rParams) {
  if (rObject.IsNull()) return {};
  const plat::Type& t = TypeOfObject(rObject);
  const plat::Method* m = t.FindMethod(rMemberName, rParams.size(), rBindFlags);
  if (!m)
    throw plat::MissingMemberError(
        fmt::format("{} has no method '{}' taking {} arguments", t.FullName(), rMemberName, rParams.size()));
  return m->Invoke(rObject, rParams);
}

// Parameter types are compared by address, so the match is exact: a constructor taking a base type
// is not found by asking with a derived one. Only the Public and NonPublic bits of the flags
// matter here. The result points into rType's own constructors, and null means no match, which
// callers must check.
const plat::Constructor* ReflectionAssist::GetConstructorInfo(Flags rBindFlags, const plat::Type& rType,
                                                              std::span<const plat::Type* const> rTypes) {
  for (const plat::Constructor& c : rType.Constructors()) {
    // The arity test must come first, since it keeps the index into c.params below within range.
    if (c.Arity() != rTypes.size() || !Visible(c.visibility, rBindFlags)) continue;
    bool same = true;
    for (std::size_t i = 0; i < rTypes.size() && same; ++i) same = c.params[i].type == rTypes[i];
    if (same) return &c;
  }
  return nullptr;
}

plat::Value ReflectionAssist::CreateInstance(const plat::Type& rType, Flags rBindFlags) {
  // A declared parameterless constructor wins. Failing that, the type's own Create is used, but
  // only when the caller asked for public members; with NonPublic alone the call throws.
  if (const plat::Constructor* c = GetConstructorInfo(rBindFlags, rType, empty_types)) return c->create({});
  if (plat::Has(rBindFlags, Flags::Public) && rType.CanCreate()) return rType.Create();
  throw plat::MissingMemberError(fmt::format("{} has no parameterless constructor for these flags", rType.FullName()));
}

plat::Value ReflectionAssist::Construct(const plat::Type& rType) { return CreateInstance(rType, flags_all); }

plat::Value ReflectionAssist::Construct(const plat::Type& rType, std::span<const plat::Type* const> rTypes,
                                        const plat::ArgList& rParams) {
  // With no parameter types this becomes the parameterless form, and rParams is not looked at.
  if (rTypes.empty()) return Construct(rType);
  const plat::Constructor* c = GetConstructorInfo(flags_all, rType, rTypes);
  if (!c)
    throw plat::MissingMemberError(
        fmt::format("{} has no constructor with these {} parameter types", rType.FullName(), rTypes.size()));
  // The constructor was chosen by rTypes alone, so the arguments still have to be counted: two
  // types with one argument throws "takes 2 arguments, not 1".
  if (rParams.size() != rTypes.size())
    throw plat::MissingMemberError(fmt::format("the constructor of {} takes {} arguments, not {}", rType.FullName(),
                                               rTypes.size(), rParams.size()));
  return c->create(rParams);
}

// A null object reads as a null value, whereas a name that matches no field or property throws.
plat::Value ReflectionAssist::GetAttrMember(const plat::Value& rObject, std::string_view rMemberName,
                                            Flags rBindFlags) {
  if (rObject.IsNull()) return {};
  const plat::Type& t = TypeOfObject(rObject);
  const plat::Member* m = t.FindMember(rMemberName, rBindFlags);
  if (!m) throw plat::MissingMemberError(fmt::format("{} has no field or property '{}'", t.FullName(), rMemberName));
  return m->Get(rObject);
}

// A null object makes this a no-op before the name and the value count are checked. Otherwise
// rParams must hold exactly one value, the one to store.
void ReflectionAssist::SetAttrMember(const plat::Value& rObject, std::string_view rMemberName, Flags rBindFlags,
                                     const plat::ArgList& rParams) {
  if (rObject.IsNull()) return;
  const plat::Type& t = TypeOfObject(rObject);
  const plat::Member* m = t.FindMember(rMemberName, rBindFlags);
  if (!m) throw plat::MissingMemberError(fmt::format("{} has no field or property '{}'", t.FullName(), rMemberName));
  if (rParams.size() != 1)
    throw plat::MissingMemberError(fmt::format("setting {}.{} takes one value, not {}", t.FullName(), rMemberName,
                                               rParams.size()));
  m->Set(rObject, rParams[0]);
}

// The target type picks the parser, so Byte reads the text as std::uint8_t and Int64 as
// std::int64_t. String and Object both take the text unchanged. A type that is neither listed here
// nor an enum throws InvalidCastError.
plat::Value ReflectionAssist::TypeConvert(const plat::Type& rType, std::string_view rValueStr) {
  using B = plat::Builtin;
  // Types are compared by address, so only the built-in type itself matches, not one that derives
  // from it.
  auto is = [&](B b) { return &rType == &plat::BuiltinType(b); };
  if (is(B::String) || is(B::Object)) return plat::Value(rValueStr);
  if (is(B::Boolean)) return Parsed<bool>(rValueStr);
  if (is(B::SByte)) return Parsed<std::int8_t>(rValueStr);
  if (is(B::Byte)) return Parsed<std::uint8_t>(rValueStr);
  if (is(B::Int16)) return Parsed<std::int16_t>(rValueStr);
  if (is(B::UInt16)) return Parsed<std::uint16_t>(rValueStr);
  if (is(B::Int32)) return Parsed<std::int32_t>(rValueStr);
  if (is(B::UInt32)) return Parsed<std::uint32_t>(rValueStr);
  if (is(B::Int64)) return Parsed<std::int64_t>(rValueStr);
  if (is(B::UInt64)) return Parsed<std::uint64_t>(rValueStr);
  if (is(B::Single)) return Parsed<float>(rValueStr);
  if (is(B::Double)) return Parsed<double>(rValueStr);
  if (is(B::DateTime)) return plat::Value(plat::DateTime::Parse(rValueStr));
  if (is(B::TimeSpan)) return plat::Value(plat::TimeSpan::Parse(rValueStr));
  if (is(B::Guid)) return plat::Value(plat::Guid::Parse(rValueStr));
  // The text is wrapped in a value because EnumFromValue takes one; its result is then tied to
  // rType, so the value keeps its enum type.
  if (rType.IsEnum()) return plat::Value::Enum(rType, plat::detail::EnumFromValue(plat::Value(rValueStr), rType));
  throw plat::InvalidCastError(fmt::format("text cannot be converted to {}", rType.FullName()));
}

}  // namespace Tavorine

namespace Tavorine {
namespace {

// By name for the game-rules module: flag sets are integers (the flags' bits), type lists and
// argument lists sequences.
using Flags = ReflectionAssist::Flags;
// Only the low 32 bits are kept: 0x100000004 becomes 4.
Flags FlagsOf(std::int64_t bits) { return Flags(static_cast<std::uint32_t>(bits)); }
// Going through the unsigned type keeps a set top bit from turning the result negative: 0x80000000
// becomes 2147483648. FlagsOf turns it back into the same flags.
std::int64_t BitsOf(Flags f) { return static_cast<std::int64_t>(static_cast<std::uint32_t>(f)); }

// Null stands for no arguments, so the module may leave the list out; a value that is not a
// sequence throws.
plat::ArgList ArgsOf(const plat::Value& list) {
  if (list.IsNull()) return plat::ArgList::Empty();
  const auto* items = list.Items();
  if (!items) throw plat::InvalidCastError("ReflectionAssist: parameters must be a sequence");
  return plat::ArgList(items->items);
}

// Null gives an empty list, as in ArgsOf, and the order of the sequence is kept because
// constructors are matched position by position. The vector owns only the pointers, not the types.
std::vector<const plat::Type*> TypesOf(const plat::Value& list) {
  std::vector<const plat::Type*> out;
  if (list.IsNull()) return out;
  const auto* items = list.Items();
  if (!items) throw plat::InvalidCastError("ReflectionAssist: parameter types must be a sequence");
  for (const plat::Value& v : items->items) out.push_back(v.As<const plat::Type*>());
  return out;
}

// Turns a missing type into an exception before it is dereferenced, since the functions above take
// the type by reference.
const plat::Type& Required(const plat::Type* t) {
  if (!t) throw plat::ArgumentNullError("ReflectionAssist: no type given");
  return *t;
}

// What GetConstructorInfo hands the module: one constructor of one type, invoked with a sequence
// of arguments. Constructors live as long as their type (the type keeps them in a deque).
class ConstructorInfo final : public plat::Object {
  PLAT_TYPE(ConstructorInfo, plat::Object, "System.Reflection.ConstructorInfo")

 public:
  // Leaves both pointers null; Live refuses such an object when it is used.
  ConstructorInfo() = default;
  // Keeps the addresses of both arguments without owning them, so neither may be a temporary.
  ConstructorInfo(const plat::Type& t, const plat::Constructor& c) : type_(&t), ctor_(&c) {}
  static void Reflect(plat::TypeBuilder<ConstructorInfo>& t) {
    t.PropertyFn("DeclaringType", [](ConstructorInfo& o) { return plat::Value::OfType(*o.Live().type_); })
        .MethodFn("Invoke", [](ConstructorInfo& o, const plat::Value& params) {
          const plat::ArgList args = ArgsOf(params);
          const plat::Constructor& c = *o.Live().ctor_;
          // The error text may read o.type_ directly, because Live has just passed and the two
          // pointers are set together.
          if (args.size() != c.Arity())
            throw plat::MissingMemberError(fmt::format("the constructor of {} takes {} arguments, not {}",
                                                       o.type_->FullName(), c.Arity(), args.size()));
          return c.create(args);
        })
        .Names({"parameters"});
  }

 private:
  // Every use from the module goes through here before a pointer is followed. Testing ctor_ is
  // enough, as no constructor sets one pointer without the other.
  ConstructorInfo& Live() {
    if (!ctor_) throw plat::InvalidOperationError("System.Reflection.ConstructorInfo: made by GetConstructorInfo only");
    return *this;
  }
  const plat::Type* type_ = nullptr;
  const plat::Constructor* ctor_ = nullptr;
};

const plat::Type& RegisterReflectionAssist() {
  plat::Type& t = plat::TypeRegistry::Get().Register({"Tavorine.ReflectionAssist", std::string(plat::kFrameworkAssembly),
                                                      plat::TypeKind::Class, plat::TypeOrigin::Framework, nullptr,
                                                      &typeid(ReflectionAssist)});
  plat::TypeBuilder<ReflectionAssist> b(t);
  // The flag sets are handed out as integers, the same form the functions below accept, so the
  // module can pass them straight back or combine their bits.
  b.StaticProperty("flags_common", [] { return BitsOf(ReflectionAssist::flags_common); })
      .StaticProperty("flags_public", [] { return BitsOf(ReflectionAssist::flags_public); })
      .StaticProperty("flags_nonpublic", [] { return BitsOf(ReflectionAssist::flags_nonpublic); })
      .StaticProperty("flags_all", [] { return BitsOf(ReflectionAssist::flags_all); })
      .StaticProperty("flags_method_inst", [] { return BitsOf(ReflectionAssist::flags_method_inst); })
      .StaticProperty("flags_method", [] { return BitsOf(ReflectionAssist::flags_method); })
      .StaticProperty("empty_types", [] { return plat::Value::List(); });
  b.StaticFn("MethodMember", [](const plat::Value& o, const std::string& name, std::int64_t flags,
                                const plat::Value& params) {
     return ReflectionAssist::MethodMember(o, name, FlagsOf(flags), ArgsOf(params));
   }).Names({"rObject", "rMemberName", "rBindFlags", "rParams"});
  // The constructor with exactly these parameter types; null when there is none.
  b.StaticFn("GetConstructorInfo", [](std::int64_t flags, const plat::Type* type, const plat::Value& types) {
     const plat::Type& t = Required(type);
     // The list needs a named local: GetConstructorInfo takes a span, which only views the
     // vector's elements.
     const std::vector<const plat::Type*> ts = TypesOf(types);
     const plat::Constructor* c = ReflectionAssist::GetConstructorInfo(FlagsOf(flags), t, ts);
     // The wrapper is cast to its base so that the value is made from a plat::Object pointer. It
     // refers to the constructor inside t and does not copy it.
     return c ? plat::Value(std::static_pointer_cast<plat::Object>(std::make_shared<ConstructorInfo>(t, *c)))
              : plat::Value();
   }).Names({"rBindFlags", "rType", "rTypes"});
  b.StaticFn("CreateInstance", [](const plat::Type* type, std::int64_t flags) {
     return ReflectionAssist::CreateInstance(Required(type), FlagsOf(flags));
   }).Names({"rType", "rBindFlags"});
  b.StaticFn("Construct", [](const plat::Type* type) { return ReflectionAssist::Construct(Required(type)); })
      .Names({"rType"});
  // Shares its name with the form above; the two differ in argument count, one against three.
  b.StaticFn("Construct", [](const plat::Type* type, const plat::Value& types, const plat::Value& params) {
     const std::vector<const plat::Type*> ts = TypesOf(types);
     return ReflectionAssist::Construct(Required(type), ts, ArgsOf(params));
   }).Names({"rType", "rTypes", "rParams"});
  b.StaticFn("GetAttrMember", [](const plat::Value& o, const std::string& name, std::int64_t flags) {
     return ReflectionAssist::GetAttrMember(o, name, FlagsOf(flags));
   }).Names({"rObject", "rMemberName", "rBindFlags"});
  b.StaticFn("SetAttrMember", [](const plat::Value& o, const std::string& name, std::int64_t flags,
                                 const plat::Value& params) {
     ReflectionAssist::SetAttrMember(o, name, FlagsOf(flags), ArgsOf(params));
   }).Names({"rObject", "rMemberName", "rBindFlags", "rParams"});
  b.StaticFn("TypeConvert", [](const plat::Type* type, const std::string& text) {
     return ReflectionAssist::TypeConvert(Required(type), text);
   }).Names({"rType", "rValueStr"});
  return t;
}

// Nothing reads this reference; initialising it is what runs the registration, so removing it
// would leave the type unknown to the registry.
[[maybe_unused]] const plat::Type& kReflectionAssistType = RegisterReflectionAssist();

}  // namespace
}  // namespace Tavorine
