#include "Tavorine/Hotfix/ReflectionAssist.h"

#include <fmt/format.h>

#include "Platform/Runtime/DateTime.h"
#include "Platform/Runtime/Guid.h"
#include "Platform/Runtime/Text.h"
#include "Platform/Runtime/TypeOf.h"

namespace Tavorine {
namespace {

bool Visible(plat::Visibility v, plat::BindingFlags f) {
  return plat::Has(f, v == plat::Visibility::Public ? plat::BindingFlags::Public : plat::BindingFlags::NonPublic);
}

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

const plat::Constructor* ReflectionAssist::GetConstructorInfo(Flags rBindFlags, const plat::Type& rType,
                                                              std::span<const plat::Type* const> rTypes) {
  for (const plat::Constructor& c : rType.Constructors()) {
    if (c.Arity() != rTypes.size() || !Visible(c.visibility, rBindFlags)) continue;
    bool same = true;
    for (std::size_t i = 0; i < rTypes.size() && same; ++i) same = c.params[i].type == rTypes[i];
    if (same) return &c;
  }
  return nullptr;
}

plat::Value ReflectionAssist::CreateInstance(const plat::Type& rType, Flags rBindFlags) {
  if (const plat::Constructor* c = GetConstructorInfo(rBindFlags, rType, empty_types)) return c->create({});
  if (plat::Has(rBindFlags, Flags::Public) && rType.CanCreate()) return rType.Create();
  throw plat::MissingMemberError(fmt::format("{} has no parameterless constructor for these flags", rType.FullName()));
}

plat::Value ReflectionAssist::Construct(const plat::Type& rType) { return CreateInstance(rType, flags_all); }

plat::Value ReflectionAssist::Construct(const plat::Type& rType, std::span<const plat::Type* const> rTypes,
                                        const plat::ArgList& rParams) {
  if (rTypes.empty()) return Construct(rType);
  const plat::Constructor* c = GetConstructorInfo(flags_all, rType, rTypes);
  if (!c)
    throw plat::MissingMemberError(
        fmt::format("{} has no constructor with these {} parameter types", rType.FullName(), rTypes.size()));
  if (rParams.size() != rTypes.size())
    throw plat::MissingMemberError(fmt::format("the constructor of {} takes {} arguments, not {}", rType.FullName(),
                                               rTypes.size(), rParams.size()));
  return c->create(rParams);
}

plat::Value ReflectionAssist::GetAttrMember(const plat::Value& rObject, std::string_view rMemberName,
                                            Flags rBindFlags) {
  if (rObject.IsNull()) return {};
  const plat::Type& t = TypeOfObject(rObject);
  const plat::Member* m = t.FindMember(rMemberName, rBindFlags);
  if (!m) throw plat::MissingMemberError(fmt::format("{} has no field or property '{}'", t.FullName(), rMemberName));
  return m->Get(rObject);
}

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

plat::Value ReflectionAssist::TypeConvert(const plat::Type& rType, std::string_view rValueStr) {
  using B = plat::Builtin;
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
  if (rType.IsEnum()) return plat::Value::Enum(rType, plat::detail::EnumFromValue(plat::Value(rValueStr), rType));
  throw plat::InvalidCastError(fmt::format("text cannot be converted to {}", rType.FullName()));
}

}  // namespace Tavorine
