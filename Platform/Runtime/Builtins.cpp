/*
 * Registers the built-in types with the type registry and hands out their descriptors. Types walks
 * Table once, on first use, and then adds members and constructors to the math types. Array, list
 * and map types are made on demand by Composed, which looks a name up before registering it. A
 * Builtin value is used directly as an index, so the rows of Table must stand in the order of that
 * enum.
 */
#include <array>
#include <mutex>

#include <fmt/format.h>

#include "Platform/Math/Color.h"
#include "Platform/Math/Quaternion.h"
#include "Platform/Math/Rect.h"
#include "Platform/Math/Vector2.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Math/Vector4.h"
#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/TypeOf.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Platform/Runtime/Value.h"

namespace plat {
namespace {

// The assembly name that built-ins are registered under, the plat ones included.
constexpr std::string_view kSystem = "System";

// A null zero leaves the type without a creator here; native is null for rows that name no C++
// type.
struct Entry {
  const char* name;
  TypeKind kind;
  const std::type_info* native;
  Value (*zero)();
};

template <class T>
Value Zero() {
  // T{} value-initialises, so numbers start at 0 and strings empty.
  return Value(T{});
}

const std::array<Entry, std::size_t(Builtin::Count)>& Table() {
  static const std::array<Entry, std::size_t(Builtin::Count)> t{{
      {"System.Void", TypeKind::Primitive, &typeid(void), nullptr},
      {"System.Object", TypeKind::Class, nullptr, nullptr},
      {"System.Boolean", TypeKind::Primitive, &typeid(bool), &Zero<bool>},
      {"System.SByte", TypeKind::Primitive, &typeid(signed char), &Zero<signed char>},
      {"System.Byte", TypeKind::Primitive, &typeid(unsigned char), &Zero<unsigned char>},
      {"System.Int16", TypeKind::Primitive, &typeid(short), &Zero<short>},
      {"System.UInt16", TypeKind::Primitive, &typeid(unsigned short), &Zero<unsigned short>},
      {"System.Int32", TypeKind::Primitive, &typeid(int), &Zero<int>},
      {"System.UInt32", TypeKind::Primitive, &typeid(unsigned), &Zero<unsigned>},
      {"System.Int64", TypeKind::Primitive, &typeid(std::int64_t), &Zero<std::int64_t>},
      {"System.UInt64", TypeKind::Primitive, &typeid(std::uint64_t), &Zero<std::uint64_t>},
      {"System.Single", TypeKind::Primitive, &typeid(float), &Zero<float>},
      {"System.Double", TypeKind::Primitive, &typeid(double), &Zero<double>},
      {"System.String", TypeKind::Primitive, &typeid(std::string), &Zero<std::string>},
      {"System.Byte[]", TypeKind::Array, &typeid(Bytes), [] { return Value::ByteArray(Bytes{}); }},
      {"plat.Vector2", TypeKind::Struct, &typeid(Vector2), &Zero<Vector2>},
      {"plat.Vector3", TypeKind::Struct, &typeid(Vector3), &Zero<Vector3>},
      {"plat.Vector4", TypeKind::Struct, &typeid(Vector4), &Zero<Vector4>},
      {"plat.Quaternion", TypeKind::Struct, &typeid(Quaternion), &Zero<Quaternion>},
      {"plat.Color", TypeKind::Struct, &typeid(Color), &Zero<Color>},
      {"plat.Color32", TypeKind::Struct, &typeid(Color32), &Zero<Color32>},
      {"plat.Rect", TypeKind::Struct, &typeid(Rect), &Zero<Rect>},
      {"plat.Matrix4x4", TypeKind::Struct, &typeid(Matrix4x4), &Zero<Matrix4x4>},
      {"System.DateTime", TypeKind::Struct, &typeid(DateTime), &Zero<DateTime>},
      {"System.TimeSpan", TypeKind::Struct, &typeid(TimeSpan), &Zero<TimeSpan>},
      {"System.Guid", TypeKind::Struct, &typeid(Guid), &Zero<Guid>},
      {"System.Type", TypeKind::Class, &typeid(const Type*), nullptr},
      {"System.Delegate", TypeKind::Class, nullptr, nullptr},
  }};
  return t;
}

// A module makes math values by their components: plat.Color(r, g, b[, a]), plat.Vector3(x, y, z).
template <class T, int N>
Constructor ComponentsConstructor(T (*make)(const float*)) {
  Constructor c;
  const Type* single = nullptr;  // any number; read as a float
  for (int i = 0; i < N; ++i) c.params.push_back(Parameter{"", single});
  // Reads args up to N - 1 without checking the count, so the caller must already have matched the
  // arguments to params.
  c.create = [make](std::span<const Value> args) {
    float v[N];
    for (int i = 0; i < N; ++i) v[i] = args[std::size_t(i)].As<float>();
    return Value(make(v));
  };
  return c;
}

// And reads their components by name (v.x, c.a): read-only, as the value is a copy.
template <class T>
void AddComponents(Type& t, const Type& single, std::initializer_list<std::pair<const char*, float T::*>> cs) {
  for (const auto& [name, field] : cs) {
    Member m;
    m.name = name;
    m.type = &single;
    // The member pointer is copied into the lambda, since the list it comes from is gone by the
    // time the getter runs.
    m.get = [f = field](const Value& self) { return Value(self.As<T>().*f); };
    t.AddMember(std::move(m));
  }
}

// Works on the array passed in and must not call Types or BuiltinType: it runs inside the
// initialiser of the static in Types, and entering that again is undefined.
void AddMathConstructors(std::array<const Type*, std::size_t(Builtin::Count)>& types) {
  // Register returned these descriptors as mutable; only the array holds them as const.
  auto at = [&types](Builtin b) -> Type& { return const_cast<Type&>(*types[std::size_t(b)]); };
  const Type& single = *types[std::size_t(Builtin::Single)];
  AddComponents<Vector2>(at(Builtin::Vector2), single, {{"x", &Vector2::x}, {"y", &Vector2::y}});
  AddComponents<Vector3>(at(Builtin::Vector3), single, {{"x", &Vector3::x}, {"y", &Vector3::y}, {"z", &Vector3::z}});
  AddComponents<Color>(at(Builtin::Color), single, {{"r", &Color::r}, {"g", &Color::g}, {"b", &Color::b}, {"a", &Color::a}});
  AddComponents<Vector4>(at(Builtin::Vector4), single,
                         {{"x", &Vector4::x}, {"y", &Vector4::y}, {"z", &Vector4::z}, {"w", &Vector4::w}});
  AddComponents<Quaternion>(at(Builtin::Quaternion), single,
                            {{"x", &Quaternion::x}, {"y", &Quaternion::y}, {"z", &Quaternion::z}, {"w", &Quaternion::w}});
  AddComponents<Rect>(at(Builtin::Rect), single,
                      {{"x", &Rect::x}, {"y", &Rect::y}, {"width", &Rect::width}, {"height", &Rect::height}});
  at(Builtin::Vector2).AddConstructor(ComponentsConstructor<Vector2, 2>([](const float* v) { return Vector2(v[0], v[1]); }));
  at(Builtin::Vector3).AddConstructor(
      ComponentsConstructor<Vector3, 3>([](const float* v) { return Vector3(v[0], v[1], v[2]); }));
  at(Builtin::Vector4).AddConstructor(
      ComponentsConstructor<Vector4, 4>([](const float* v) { return Vector4(v[0], v[1], v[2], v[3]); }));
  // Two constructors let a caller leave alpha out; with three numbers, alpha is whatever Color's
  // own constructor gives it.
  at(Builtin::Color).AddConstructor(ComponentsConstructor<Color, 3>([](const float* v) { return Color(v[0], v[1], v[2]); }));
  at(Builtin::Color).AddConstructor(
      ComponentsConstructor<Color, 4>([](const float* v) { return Color(v[0], v[1], v[2], v[3]); }));
}

// The static is initialised by a lambda, so the registration runs once even when several threads
// ask first, and the others wait until the array is complete.
const std::array<const Type*, std::size_t(Builtin::Count)>& Types() {
  static const auto types = [] {
    std::array<const Type*, std::size_t(Builtin::Count)> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
      const Entry& e = Table()[i];
      // Object's descriptor comes from its own StaticType, so its row in Table serves only to hold
      // the index.
      if (Builtin(i) == Builtin::Object) {
        out[i] = &Object::StaticType();
        continue;
      }
      // Read from the array still being filled: Byte has to precede Bytes in the enum, or the
      // element would be null.
      const Type* element = Builtin(i) == Builtin::Bytes ? out[std::size_t(Builtin::Byte)] : nullptr;
      Type& t = TypeRegistry::Get().Register(
          {e.name, std::string(kSystem), e.kind, TypeOrigin::Builtin, nullptr, e.native, element});
      // The creator ignores its arguments and returns the zero value.
      if (e.zero) t.SetCreator([z = e.zero](std::span<const Value>) { return z(); });
      out[i] = &t;
    }
    AddMathConstructors(out);
    return out;
  }();
  return types;
}


// Makes the lookup and the registration in Composed one step, so two threads asking for the same
// new type cannot both register it.
std::mutex composedMu;

// The name is the identity: asking twice for a list of the same element finds the first descriptor
// again. For a map, element is the value type; for the other kinds key is null.
const Type& Composed(std::string name, TypeKind kind, const Type* element, const Type* key) {
  std::lock_guard lock(composedMu);
  if (const Type* t = TypeRegistry::Get().Find(kSystem, name)) return *t;
  Type& t = TypeRegistry::Get().Register(
      {std::move(name), std::string(kSystem), kind, TypeOrigin::Builtin, nullptr, nullptr, element, key});
  // Keeps pointers to the element and key descriptors, so those must live as long as this type can
  // be created. Each call makes a new empty container.
  t.SetCreator([kind, element, key](std::span<const Value>) {
    if (kind == TypeKind::Array) return Value::Array({}, element);
    if (kind == TypeKind::List) return Value::List({}, element);
    return Value::Map({}, key, element);
  });
  return t;
}

}  // namespace

namespace detail {
// Lookups by name call this, so built-ins are found before anything asked for them by type.
void EnsureBuiltins() { Types(); }
}  // namespace detail

// The index is not checked, so b must be below Builtin::Count.
const Type& BuiltinType(Builtin b) { return *Types()[std::size_t(b)]; }

const Type& ArrayOf(const Type& element) {
  // Compared by address, as a built-in has one descriptor. Byte arrays use the row of Table that
  // carries the native Bytes type.
  if (&element == &BuiltinType(Builtin::Byte)) return BuiltinType(Builtin::Bytes);
  return Composed(element.FullName() + "[]", TypeKind::Array, &element, nullptr);
}

const Type& ListOf(const Type& element) {
  return Composed(fmt::format("System.Collections.Generic.List<{}>", element.FullName()), TypeKind::List,
                  &element, nullptr);
}

const Type& MapOf(const Type& key, const Type& value) {
  // The value goes in as element and the key last, the reverse of their order in the name. The
  // name has no space after the comma, and a lookup by name has to spell it the same way.
  return Composed(fmt::format("System.Collections.Generic.Dictionary<{},{}>", key.FullName(), value.FullName()),
                  TypeKind::Map, &value, &key);
}

}  // namespace plat
