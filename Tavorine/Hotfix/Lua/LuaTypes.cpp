// The registry mirror of a Lua module's declarations: each class and enum becomes a module type
// of the domain's assembly, with its typed fields, methods and constructors callable through the
// registry like a framework type's.
#include <cmath>

#include <fmt/format.h>
#include <lua.hpp>

#include "Platform/Runtime/TypeOf.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Tavorine/Hotfix/Lua/LuaCall.h"
#include "Tavorine/Hotfix/Lua/LuaDomain.h"
#include "Tavorine/Hotfix/Lua/LuaObject.h"

namespace Tavorine {
namespace {

using plat::Builtin;
using plat::BuiltinType;

// Both raw helpers need an absolute table index, because the key is pushed before the table is
// read and would shift a relative one. Raw access skips metamethods. A missing or non-string entry
// gives an empty string.
std::string RawString(lua_State* L, int table, const char* key) {
  lua_pushstring(L, key);
  std::string out;
  if (lua_rawget(L, table) == LUA_TSTRING) {
    std::size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    // Copied before the pop, since the pointer is only good while Lua still holds the string.
    out.assign(s, len);
  }
  lua_pop(L, 1);
  return out;
}

// Pushes t[key] (raw) and returns its type.
int RawField(lua_State* L, int table, const char* key) {
  lua_pushstring(L, key);
  return lua_rawget(L, table);
}

// Descriptors are compared by address, so this relies on each builtin having a single descriptor.
bool IsBuiltin(const plat::Type& t, std::initializer_list<Builtin> any) {
  for (Builtin b : any)
    if (&t == &BuiltinType(b)) return true;
  return false;
}

constexpr std::initializer_list<Builtin> kIntegers = {Builtin::SByte, Builtin::Byte,   Builtin::Int16,
                                                      Builtin::UInt16, Builtin::Int32, Builtin::UInt32,
                                                      Builtin::Int64,  Builtin::UInt64};

// The value a declared field starts with: zero for numbers and enums, false, else nothing.
plat::Value DefaultOf(const plat::Type& t) {
  // Every integer width starts as the same int 0; Coerce gives a long field its 64-bit form when
  // it is read back.
  if (t.IsEnum() || IsBuiltin(t, kIntegers)) return plat::Value(0);
  if (IsBuiltin(t, {Builtin::Single, Builtin::Double})) return plat::Value(0.0);
  if (IsBuiltin(t, {Builtin::Boolean})) return plat::Value(false);
  return {};
}

// A field's Lua value read as its declared type.
plat::Value Coerce(const plat::Value& v, const plat::Type& t) {
  if (v.IsNull()) return v;
  // An integral number becomes a value of the enum; anything else is handed back as it was read.
  if (t.IsEnum()) return v.IsIntegral() ? plat::Value::Enum(t, v.As<std::int64_t>()) : v;
  if (!v.IsNumber() && v.Kind() != plat::ValueKind::Bool) return v;
  if (&t == &BuiltinType(Builtin::Int32)) return plat::Value(v.As<std::int32_t>());
  if (&t == &BuiltinType(Builtin::Int64)) return plat::Value(v.As<std::int64_t>());
  if (&t == &BuiltinType(Builtin::Single)) return plat::Value(v.As<float>());
  if (&t == &BuiltinType(Builtin::Double)) return plat::Value(v.As<double>());
  if (&t == &BuiltinType(Builtin::Boolean)) return plat::Value(v.As<bool>());
  return v;
}

// Descriptor closures hold the domain weakly and come through here first. The returned pointer
// keeps the domain alive for the length of the call.
std::shared_ptr<LuaDomain> Live(const std::weak_ptr<LuaDomain>& w, const std::string& type) {
  auto d = w.lock();
  if (!d) throw plat::TypeLoadError(fmt::format("the interpreter that defined '{}' is gone", type));
  return d;
}

// Tells apart two failures when the value is not an object of this domain: null is reported as a
// missing object, anything else as a failed cast.
const LuaObject& Receiver(const LuaDomain& d, const plat::Value& self, const std::string& type) {
  const LuaObject* o = d.Own(self);
  if (!o) {
    if (self.IsNull()) throw plat::ArgumentNullError(fmt::format("a member of {} was used without an object", type));
    self.ThrowCast(type);
  }
  return *o;
}

// A lua_dump writer that adds up the chunk sizes and drops the bytes; returning 0 tells Lua to go
// on.
int Count(lua_State*, const void*, std::size_t size, void* ud) {
  *static_cast<std::size_t*>(ud) += size;
  return 0;
}

// Compiled size of every function in a table of tables (name -> arity -> function).
std::int64_t FunctionBytes(lua_State* L, int ref) {
  lua::StackGuard guard(L);
  std::size_t total = 0;
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    if (lua_type(L, -1) == LUA_TTABLE) {
      lua_pushnil(L);
      while (lua_next(L, -2)) {
        // The strip argument is 0, so debug information counts towards the size. lua_dump leaves
        // the function on the stack, and the pop below then uncovers the key lua_next needs.
        if (lua_type(L, -1) == LUA_TFUNCTION)
          lua_dump(L, Count, &total, 0);
        lua_pop(L, 1);
      }
    }
    lua_pop(L, 1);
  }
  return std::int64_t(total);
}

// A rough size of static field values: a slot each, plus string bytes and table entries.
std::int64_t StaticBytes(lua_State* L, int ref) {
  lua::StackGuard guard(L);
  std::int64_t total = 0;
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    // For example, the string "abc" counts 32 + 3 = 35 and a table of two entries 32 + 2 * 32 =
    // 96. Tables inside that table are not entered.
    total += 32;
    if (lua_type(L, -1) == LUA_TSTRING) total += std::int64_t(lua_rawlen(L, -1));
    if (lua_type(L, -1) == LUA_TTABLE) {
      lua_pushnil(L);
      while (lua_next(L, -2)) {
        total += 32;
        lua_pop(L, 1);
      }
    }
    lua_pop(L, 1);
  }
  return total;
}

}  // namespace

// Looks the class up by the address of its table. DefineType keeps that table referenced in the
// registry, so the address stays its own while the reference is held.
const LuaClass* LuaDomain::ClassOfTable(lua_State* L, int idx) const {
  auto it = byTable_.find(lua_topointer(L, idx));
  return it == byTable_.end() ? nullptr : it->second;
}

const LuaClass* LuaDomain::ClassOfInstance(lua_State* L, int idx) const {
  // Nothing is pushed when there is no metatable, so this early return has nothing to pop.
  if (!lua_getmetatable(L, idx)) return nullptr;
  auto it = byMeta_.find(lua_topointer(L, -1));
  lua_pop(L, 1);
  return it == byMeta_.end() ? nullptr : it->second;
}

void LuaDomain::DefineType(lua_State* L, int classIdx, int recordIdx) {
  lua::StackGuard guard(L);
  // Made absolute because the pushes below would shift relative indices.
  int ci = lua_absindex(L, classIdx), ri = lua_absindex(L, recordIdx);
  auto c = std::make_unique<LuaClass>();
  c->name = RawString(L, ri, "name");
  c->isEnum = RawString(L, ri, "kind") == "enum";
  const plat::Type* base = nullptr;
  if (!c->isEnum) {
    base = &plat::Object::StaticType();
    // The base is found through byTable_, so a base class has to be defined before the classes
    // derived from it.
    if (RawField(L, ri, "super") == LUA_TTABLE) {
      c->base = ClassOfTable(L, -1);
      if (!c->base) throw std::invalid_argument(fmt::format("the base of {} is not a class of this module", c->name));
      base = c->base->type;
      // Passed down the chain, so a class several steps below the framework class still knows it.
      c->frameworkBase = c->base->frameworkBase;
    } else if (std::string fb = RawString(L, ri, "frameworkBase"); !fb.empty()) {
      const plat::Type* t = plat::TypeRegistry::Get().Find(fb);
      if (!t || t->IsModule() || !t->IsClass())
        throw plat::TypeLoadError(fmt::format("{} derives from '{}', which is not a framework class", c->name, fb));
      base = c->frameworkBase = t;
    }
    // Takes off the "super" value, which the condition above pushed whichever branch ran.
    lua_pop(L, 1);
  }
  // Registered only after the base is resolved, so a bad base throws before the registry has seen
  // the type.
  plat::Type& t = plat::TypeRegistry::Get().Register(
      {c->name, assembly_, c->isEnum ? plat::TypeKind::Enum : plat::TypeKind::Class, plat::TypeOrigin::Module, base});
  c->type = &t;

  lua_pushvalue(L, ci);
  // luaL_ref pops what it stores, hence the copy pushed first.
  c->classRef = luaL_ref(L, LUA_REGISTRYINDEX);
  // The maps and closures keep this plain pointer. It stays good when the unique_ptr moves into
  // classes_, as the LuaClass itself does not move.
  LuaClass* raw = c.get();
  if (c->isEnum) {
    RawField(L, ri, "order");
    // Each entry of "order" is a pair of name and number, such as {"Red", 3}. The three values
    // popped per round are the number, the name and the pair.
    for (lua_Integer i = 1, n = lua_Integer(lua_rawlen(L, -1)); i <= n; ++i) {
      lua_rawgeti(L, -1, i);
      lua_rawgeti(L, -1, 1);
      lua_rawgeti(L, -2, 2);
      t.AddEnumValue(lua_tostring(L, -2), lua_tointeger(L, -1));
      lua_pop(L, 3);
    }
    // Arguments are ignored: a new enum value is 0, even if no declared name has that number.
    t.SetCreator([&t](std::span<const plat::Value>) { return plat::Value::Enum(t, 0); });
  } else {
    for (auto [key, ref] : {std::pair{"methods", &c->methodsRef}, std::pair{"statics", &c->staticsRef},
                            std::pair{"values", &c->valuesRef}}) {
      RawField(L, ri, key);
      *ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    RawField(L, ri, "inst");
    // Instances are recognised by this table, which ClassOfInstance expects to find as their
    // metatable.
    byMeta_[lua_topointer(L, -1)] = raw;
    // The name is copied so that Live can word its error without touching raw, which belongs to
    // the domain and may be gone with it.
    t.SetCreator([w = weak_from_this(), raw, name = c->name](std::span<const plat::Value> args) {
      return plat::Value(std::shared_ptr<plat::ScriptObject>(Live(w, name)->New(*raw, args)));
    });
  }
  byTable_[lua_topointer(L, ci)] = raw;
  byType_[&t] = raw;
  byName_[c->name] = raw;
  classes_.push_back(std::move(c));
}

void LuaDomain::DefineMethod(lua_State* L, int classIdx, std::string name, std::size_t arity, bool isStatic) {
  LuaClass* c = const_cast<LuaClass*>(ClassOfTable(L, classIdx));
  if (!c) throw std::invalid_argument("defineMethod: not a class of this module");
  ++generation_;
  // Only an instance "ctor" becomes a constructor; a static method of that name is mirrored like
  // any other.
  if (name == "ctor" && !isStatic) {
    // One constructor per parameter count is enough, since create passes the class and arguments
    // to New at call time and holds no Lua function.
    for (std::size_t a : c->ctorArities)
      if (a == arity) return;
    c->ctorArities.push_back(arity);
    plat::Constructor k;
    k.params.resize(arity);
    k.create = [w = weak_from_this(), c, n = c->name](std::span<const plat::Value> args) {
      return plat::Value(std::shared_ptr<plat::ScriptObject>(Live(w, n)->New(*c, args)));
    };
    c->type->AddConstructor(std::move(k));
    return;
  }
  Mirror(*c, name, arity, isStatic);
}

void LuaDomain::Mirror(LuaClass& c, const std::string& name, std::size_t arity, bool isStatic) {
  // Declaring Heal with one parameter twice adds one descriptor; Heal with two parameters adds
  // another. The invokers look the method up by name on each call, so a repeated declaration needs
  // no new descriptor.
  if (!c.mirrored.emplace(name, arity, isStatic).second) return;
  plat::Method m;
  m.name = name;
  m.params.resize(arity);
  // Lua parameters and results carry no declared types, so only the parameter count is recorded
  // and the result is an Object.
  m.returnType = &plat::Object::StaticType();
  m.isStatic = isStatic;
  m.isVirtual = !isStatic;
  auto w = weak_from_this();
  const LuaClass* decl = &c;
  auto missing = [decl, name, arity] {
    return plat::MissingMemberError(fmt::format("{} has no method '{}' taking {} arguments", decl->name, name, arity));
  };
  // `own` runs the declaring class's version; otherwise the receiver's class decides.
  auto make = [=](bool own) -> plat::Invoker {
    return [=](const plat::Value& self, std::span<const plat::Value> args) {
      auto d = Live(w, decl->name);
      plat::Value result;
      const LuaObject* o = isStatic ? nullptr : &Receiver(*d, self, decl->name);
      // If B derives from A and both define Update, calling A's descriptor on a B object starts
      // from B through call and from A through callOwn.
      const LuaClass& from = (isStatic || own) ? *decl : o->Class();
      if (!d->Call(from, o, name, args, result)) throw missing();
      return result;
    };
  };
  m.call = make(false);
  m.callOwn = make(true);
  c.type->AddMethod(std::move(m));
}

const plat::Type& LuaDomain::FieldType(std::string_view name) const {
  static const std::pair<std::string_view, Builtin> kAliases[] = {
      {"bool", Builtin::Boolean}, {"byte", Builtin::Byte},     {"sbyte", Builtin::SByte},
      {"short", Builtin::Int16},  {"ushort", Builtin::UInt16}, {"int", Builtin::Int32},
      {"uint", Builtin::UInt32},  {"long", Builtin::Int64},    {"ulong", Builtin::UInt64},
      {"float", Builtin::Single}, {"double", Builtin::Double}, {"string", Builtin::String},
      {"object", Builtin::Object}};
  // Peels one pair of brackets per step: "int[][]" becomes an array of "int[]", which becomes an
  // array of Int32.
  if (name.ends_with("[]")) return plat::ArrayOf(FieldType(name.substr(0, name.size() - 2)));
  for (auto [alias, b] : kAliases)
    if (name == alias) return BuiltinType(b);
  // The module's own classes come before the registry, so they win when a name is in both.
  if (const LuaClass* c = FindClass(name)) return *c->type;
  if (const plat::Type* t = plat::TypeRegistry::Get().Find(name)) return *t;
  throw plat::TypeLoadError(fmt::format("'{}' is not a type a field can have", name));
}

const plat::Type& LuaDomain::FieldType(lua_State* L, int idx) const {
  if (lua_type(L, idx) == LUA_TSTRING) return FieldType(std::string_view(lua_tostring(L, idx)));
  if (lua_type(L, idx) == LUA_TTABLE)
    if (const LuaClass* c = ClassOfTable(L, idx)) return *c->type;
  throw std::invalid_argument("a field's type is a type name or a class or enum of this module");
}

plat::Value LuaDomain::DefineField(lua_State* L, int classIdx, std::string name, int typeIdx, std::uint32_t flags) {
  LuaClass* c = const_cast<LuaClass*>(ClassOfTable(L, classIdx));
  if (!c || c->isEnum) throw std::invalid_argument("field: not a class of this module");
  for (const plat::Member& m : c->type->Members())
    if (m.name == name) throw std::invalid_argument(fmt::format("{} declares the field '{}' twice", c->name, name));
  const plat::Type& type = FieldType(L, typeIdx);
  plat::Member m;
  m.name = name;
  m.type = &type;
  m.flags = plat::MemberFlags(flags);
  auto w = weak_from_this();
  // The name and owner are copied, but the type is captured by reference, so its descriptor has to
  // outlive this getter.
  m.get = [w, name, &type, owner = c->name](const plat::Value& self) {
    auto d = Live(w, owner);
    return d->Get(Receiver(*d, self, owner), name, type);
  };
  if (!m.Is(plat::MemberFlags::ReadOnly))
    m.set = [w, name, owner = c->name](const plat::Value& self, const plat::Value& v) {
      auto d = Live(w, owner);
      d->Set(Receiver(*d, self, owner), name, v);
    };
  // Added last, so a duplicate name or unknown type throws with the class unchanged.
  c->type->AddMember(std::move(m));
  return DefaultOf(type);
}

plat::Value LuaDomain::Get(const LuaObject& o, const std::string& field, const plat::Type& declared) {
  lua::StackGuard guard(L_);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, o.Ref());
  lua_pushlstring(L_, field.data(), field.size());
  lua_rawget(L_, -2);
  // The result is built before the guard goes out of scope, while the value is still on the stack.
  return Coerce(ReadValue(L_, -1), declared);
}

void LuaDomain::Set(const LuaObject& o, const std::string& field, const plat::Value& v) {
  lua::StackGuard guard(L_);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, o.Ref());
  lua_pushlstring(L_, field.data(), field.size());
  // The value is stored without being fitted to the declared type; Get does that on reading.
  PushValue(L_, v);
  lua_rawset(L_, -3);
}

std::vector<LuaDomain::TypeMemory> LuaDomain::MemoryByType() {
  std::vector<TypeMemory> out;
  for (const auto& c : classes_) {
    // DefineType fills the method and value references for classes only, so an enum has no tables
    // to measure.
    if (c->isEnum) continue;
    std::int64_t methods = FunctionBytes(L_, c->methodsRef) + FunctionBytes(L_, c->staticsRef);
    std::int64_t statics = StaticBytes(L_, c->valuesRef);
    out.push_back({c->type, statics, methods, statics + methods});
  }
  return out;
}

}  // namespace Tavorine
