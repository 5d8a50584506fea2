#include "Tavorine/Hotfix/Lua/LuaNatives.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Platform/Base/Console.h"
#include "Platform/Base/Lifetime.h"
#include "Platform/Runtime/ByName.h"
#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Tavorine/Hotfix/Lua/LuaCall.h"
#include "Tavorine/Hotfix/Lua/LuaDomain.h"

namespace Tavorine::lua {
namespace {

constexpr const char* kBoxMeta = "Tavorine.Value";
constexpr const char* kBridgeMeta = "Tavorine.Bridge";
constexpr const char* kCallers = "Tavorine.Callers";


struct BridgeBox {
  std::unique_ptr<plat::Object> object;
};

// Declaration natives answer (true, result...) or (false, message), so the class library can
// report the error at the module's line.
template <int (*F)(lua_State*)>
int Soft(lua_State* L) {
  int n = -1;
  std::string why;
  try {
    n = F(L);
  } catch (const std::exception& e) {
    why = e.what();
  } catch (...) {
    why = "unknown error";
  }
  if (n >= 0) return n;
  lua_pushboolean(L, 0);
  lua_pushlstring(L, why.data(), why.size());
  return 2;
}

// The string at `idx`, which the caller has seen is one.
std::string StringAt(lua_State* L, int idx) {
  std::size_t len = 0;
  const char* s = lua_tolstring(L, idx, &len);
  return std::string(s, len);
}

std::string StringArg(lua_State* L, int idx, const char* what) {
  if (lua_type(L, idx) != LUA_TSTRING) throw std::invalid_argument(fmt::format("{} must be a string", what));
  return StringAt(L, idx);
}

int NParams(lua_State* L) {
  if (lua_type(L, 1) != LUA_TFUNCTION) throw std::invalid_argument("nparams: not a function");
  lua_Debug ar;
  lua_pushvalue(L, 1);
  lua_getinfo(L, ">u", &ar);
  lua_pushinteger(L, ar.nparams);
  return 1;
}

int DefineType(lua_State* L) {
  DomainOf(L).DefineType(L, 1, 2);
  lua_pushboolean(L, 1);
  return 1;
}

int DefineField(lua_State* L) {
  std::uint32_t flags = 0;
  if (lua_toboolean(L, 4)) flags |= std::uint32_t(plat::MemberFlags::PrimaryKey);
  if (lua_toboolean(L, 5)) flags |= std::uint32_t(plat::MemberFlags::Ignore);
  if (lua_toboolean(L, 6)) flags |= std::uint32_t(plat::MemberFlags::ReadOnly);
  LuaDomain& d = DomainOf(L);
  plat::Value def = d.DefineField(L, 1, StringArg(L, 2, "a field name"), 3, flags);
  lua_pushboolean(L, 1);
  d.PushValue(L, def);
  return 2;
}

int DefineMethod(lua_State* L) {
  lua_Integer arity = lua_tointeger(L, 3);
  DomainOf(L).DefineMethod(L, 1, StringArg(L, 2, "a method name"), std::size_t(arity), lua_toboolean(L, 4));
  lua_pushboolean(L, 1);
  return 1;
}

int MakeBridge(lua_State* L) {
  DomainOf(L).MakeBridge(L, 1, 2);
  lua_pushboolean(L, 1);
  return 1;
}

int Log(lua_State* L) {
  int level = int(lua_tointeger(L, 1));
  std::size_t len = 0;
  const char* s = lua_tolstring(L, 2, &len);
  plat::Console::Log(plat::LogType(level), std::string_view(s ? s : "", s ? len : 0));
  return 0;
}

int IsNull(lua_State* L) {
  const plat::Value* v = ToBox(L, 1);
  lua_pushboolean(L, lua_isnoneornil(L, 1) || (v && v->IsNull()));
  return 1;
}

int TypeByName(lua_State* L) {
  DomainOf(L).PushValue(L, plat::Value::OfType(plat::byname::TypeNamed(StringArg(L, 1, "a type name"))));
  return 1;
}

// ---- boxes ----

plat::Value& Boxed(lua_State* L, int idx) {
  auto* v = static_cast<plat::Value*>(luaL_testudata(L, idx, kBoxMeta));
  if (!v) throw std::invalid_argument("not a host value");
  return *v;
}

int BoxGc(lua_State* L) {
  if (auto* v = static_cast<plat::Value*>(luaL_testudata(L, 1, kBoxMeta))) v->~Value();
  return 0;
}

int BoxText(lua_State* L) {
  std::string s = Boxed(L, 1).ToString();
  lua_pushlstring(L, s.data(), s.size());
  return 1;
}

int BoxEq(lua_State* L) {
  const plat::Value* a = ToBox(L, 1);
  const plat::Value* b = ToBox(L, 2);
  lua_pushboolean(L, a && b && *a == *b);
  return 1;
}

int BoxLen(lua_State* L) {
  const plat::Value& v = Boxed(L, 1);
  if (auto& b = v.ByteArrayRef()) {
    lua_pushinteger(L, lua_Integer(b->size()));
    return 1;
  }
  throw std::invalid_argument(fmt::format("a {} has no length", plat::KindName(v.Kind())));
}

std::vector<plat::Value> ReadArgs(lua_State* L, int first) {
  LuaDomain& d = DomainOf(L);
  std::vector<plat::Value> args;
  for (int i = first, top = lua_gettop(L); i <= top; ++i) args.push_back(d.ReadValue(L, i));
  return args;
}

// What a caller last resolved, for the receiver type it saw: the method every call of that
// arity picks (no overload to choose between), valid while no descriptor changes. A caller is
// shared by every type with a method of its name; a different type resolves again.
struct CallerCache {
  const plat::Type* type = nullptr;
  std::uint64_t generation = 0;
  std::size_t arity = 0;
  const plat::Method* method = nullptr;
  // Bit i: parameter i takes every value of that kind as it is (the first eight parameters).
  std::uint8_t takesInteger = 0, takesFloat = 0, takesString = 0, takesBool = 0;

  void Fill(const plat::Type* t, std::uint64_t gen, std::size_t n, const plat::Method* m) {
    *this = {t, gen, n, m};
    if (!m) return;
    const plat::Value integer{std::int32_t(1)}, real{0.5}, text{std::string()}, flag{true};
    for (std::size_t i = 0; i < n && i < 8; ++i) {
      const plat::Parameter& p = m->params[i];
      const auto bit = std::uint8_t(1u << i);
      if (p.Accepts(integer)) takesInteger |= bit;
      if (p.Accepts(real)) takesFloat |= bit;
      if (p.Accepts(text)) takesString |= bit;
      if (p.Accepts(flag)) takesBool |= bit;
    }
  }
  bool Fits(std::span<const plat::Value> args) const {
    if (!method) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::uint8_t bit = i < 8 ? std::uint8_t(1u << i) : 0;
      std::uint8_t mask = 0;
      switch (args[i].Kind()) {
        case plat::ValueKind::Int32:
        case plat::ValueKind::Int64: mask = takesInteger; break;
        case plat::ValueKind::Double: mask = takesFloat; break;
        case plat::ValueKind::String: mask = takesString; break;
        case plat::ValueKind::Bool: mask = takesBool; break;
        default: break;
      }
      if (!(mask & bit) && !method->params[i].Accepts(args[i])) return false;
    }
    return true;
  }
};

// A call's arguments read from the Lua stack, up to eight without an allocation (most calls),
// each built in place.
class ArgList {
 public:
  ArgList() = default;
  ArgList(const ArgList&) = delete;
  ArgList& operator=(const ArgList&) = delete;
  ~ArgList() {
    for (std::size_t i = built_; i > 0; --i) Small()[i - 1].~Value();
  }
  std::span<plat::Value> Read(LuaDomain& d, lua_State* L, int first, int count) {
    if (count > kSmall) {
      many_.reserve(std::size_t(count));
      for (int i = 0; i < count; ++i) many_.push_back(d.ReadValue(L, first + i));
      return many_;
    }
    for (; built_ < std::size_t(count); ++built_) {
      void* at = raw_ + built_ * sizeof(plat::Value);
      const int idx = first + int(built_);
      // Integers, the commonest arguments, inline (as ReadValue reads them); the rest as every
      // value is read.
      int isInt = 0;
      lua_Integer i = lua_type(L, idx) == LUA_TNUMBER ? lua_tointegerx(L, idx, &isInt) : 0;
      if (isInt && i >= INT32_MIN && i <= INT32_MAX)
        new (at) plat::Value(std::int32_t(i));
      else
        new (at) plat::Value(d.ReadValue(L, idx));
    }
    return {Small(), built_};
  }

 private:
  static constexpr int kSmall = 8;
  plat::Value* Small() { return std::launder(reinterpret_cast<plat::Value*>(raw_)); }
  alignas(plat::Value) unsigned char raw_[kSmall * sizeof(plat::Value)];
  std::size_t built_ = 0;
  std::vector<plat::Value> many_;
};

// The box at idx, when its metatable is the one at `meta` (an upvalue): a pointer compare
// instead of a registry look-up by name.
const plat::Value* BoxAt(lua_State* L, int idx, int meta) {
  void* p = lua_touserdata(L, idx);
  if (!p || !lua_getmetatable(L, idx)) return nullptr;
  const bool box = lua_rawequal(L, -1, meta);
  lua_pop(L, 1);
  return box ? static_cast<const plat::Value*>(p) : nullptr;
}

// Upvalues: the member name, the type of a static (null: an instance method), the boxes'
// metatable, the CallerCache.
int CallMember(lua_State* L) {
  // The name is read only where it is needed: a look-up or an error.
  auto nameOf = [L] {
    std::size_t len = 0;
    const char* p = lua_tolstring(L, lua_upvalueindex(1), &len);
    return std::string_view(p, len);
  };
  LuaDomain& d = DomainOf(L);
  const auto* type = static_cast<const plat::Type*>(lua_touserdata(L, lua_upvalueindex(2)));
  // The receiver: the box on the stack (alive for the whole call), or the bridge's side.
  static const plat::Value kNone;
  const plat::Value* receiver = &kNone;
  plat::Value bridged;
  if (!type) {
    receiver = BoxAt(L, 1, lua_upvalueindex(3));
    // A module object whose class derives from a framework class: the member is its bridge's.
    if (!receiver && d.BridgeAt(L, 1)) {
      bridged = d.FrameworkSide(d.ReadValue(L, 1));
      receiver = &bridged;
    } else if (!receiver) {
      throw std::invalid_argument(fmt::format("call {} with ':' on a host object", nameOf()));
    }
    if (receiver->IsNull()) throw plat::DestroyedObjectError("the object was destroyed");
    type = receiver->GetType();
    if (!type) throw std::invalid_argument(fmt::format("a {} has no members", plat::KindName(receiver->Kind())));
  }
  const bool isStatic = receiver->IsNull();
  const int first = isStatic ? 1 : 2, count = std::max(lua_gettop(L) - first + 1, 0);
  ArgList list;
  const std::span<plat::Value> args = list.Read(d, L, first, count);

  auto* cache = static_cast<CallerCache*>(lua_touserdata(L, lua_upvalueindex(4)));
  const std::uint64_t generation = plat::Type::Generation();
  if (cache->type != type || cache->generation != generation || cache->arity != args.size()) {
    const plat::BindingFlags side = (isStatic ? plat::BindingFlags::Static : plat::BindingFlags::Instance) |
                                    plat::BindingFlags::Public | plat::BindingFlags::InvokeMethod;
    cache->Fill(type, generation, args.size(), type->SoleMethod(nameOf(), args.size(), side));
  }
  // Overloads to choose between, or an argument its parameter does not take: the full pick,
  // which also words the error.
  const plat::Method* m =
      cache->Fits(args) ? cache->method : &plat::byname::PickMethod(*type, nameOf(), args, isStatic);
  plat::Value result = m->Invoke(*receiver, args);
  // Out-parameters come back as further results.
  if (m->spreadsResults)
    if (const auto* items = result.Items()) {
      for (const plat::Value& v : items->items) d.PushValue(L, v);
      return int(items->items.size());
    }
  if (const std::int32_t* i = result.Get<std::int32_t>()) {
    lua_pushinteger(L, *i);  // the commonest result, without the general push
    return 1;
  }
  d.PushValue(L, result);
  return 1;
}

// One caller closure per method name (and type, for statics), made on first use.
void PushCaller(lua_State* L, std::string_view name, const plat::Type* staticType) {
  lua_getfield(L, LUA_REGISTRYINDEX, kCallers);
  std::string key(name);
  if (staticType) key = staticType->FullName() + "\n" + key;
  lua_pushlstring(L, key.data(), key.size());
  if (lua_rawget(L, -2) != LUA_TFUNCTION) {
    lua_pop(L, 1);
    lua_pushlstring(L, key.data(), key.size());
    lua_pushlstring(L, name.data(), name.size());
    lua_pushlightuserdata(L, const_cast<plat::Type*>(staticType));
    luaL_getmetatable(L, kBoxMeta);
    new (lua_newuserdatauv(L, sizeof(CallerCache), 0)) CallerCache;
    lua_pushcclosure(L, Guarded<CallMember>, 4);
    lua_pushvalue(L, -1);
    lua_insert(L, -3);
    lua_rawset(L, -4);
  }
  lua_remove(L, -2);
}

// obj.Name / T.Name: a field or property is read, a method becomes its caller, an enum value its
// number; anything else is an error naming the type and the member (never a silent nil).
// Upvalues: the boxes' metatable; the callers found for instance and for static methods, per
// type and name (emptied when any descriptor changes); the type generation they were found at.
int BoxIndex(lua_State* L) {
  const plat::Value* box = BoxAt(L, 1, lua_upvalueindex(1));
  const plat::Value& v = box ? *box : Boxed(L, 1);
  const bool isStatic = v.Kind() == plat::ValueKind::Type;
  if (!isStatic && v.IsNull()) throw plat::DestroyedObjectError("the object was destroyed");
  const plat::Type* t = isStatic ? v.TypeRef() : v.GetType();
  if (!t) throw std::invalid_argument(fmt::format("a {} has no members", plat::KindName(v.Kind())));

  auto* generation = static_cast<std::uint64_t*>(lua_touserdata(L, lua_upvalueindex(4)));
  if (*generation != plat::Type::Generation()) {
    lua_newtable(L);
    lua_replace(L, lua_upvalueindex(2));
    lua_newtable(L);
    lua_replace(L, lua_upvalueindex(3));
    *generation = plat::Type::Generation();
  }
  const int callers = lua_upvalueindex(isStatic ? 3 : 2);
  if (lua_rawgetp(L, callers, t) == LUA_TTABLE) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, -2) == LUA_TFUNCTION) return 1;
    lua_pop(L, 1);
  } else {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, callers, t);
  }
  const int ofType = lua_gettop(L);

  // Only names are cached, so anything else reaches here and is refused.
  std::string key = StringArg(L, 2, "a member name");
  switch (plat::byname::Resolve(*t, key, isStatic)) {
    case plat::byname::MemberKind::StaticMethod: PushCaller(L, key, t); break;
    case plat::byname::MemberKind::Method: PushCaller(L, key, nullptr); break;
    default: {
      plat::Value self = v;  // the box may be collected while the getter runs
      DomainOf(L).PushValue(L, plat::byname::Get(self, key));
      return 1;
    }
  }
  lua_pushvalue(L, 2);
  lua_pushvalue(L, -2);
  lua_rawset(L, ofType);
  return 1;
}

int BoxNewIndex(lua_State* L) {
  plat::Value self = Boxed(L, 1);
  std::string key = StringArg(L, 2, "a member name");
  plat::Value value = DomainOf(L).ReadValue(L, 3);
  plat::byname::Set(self, key, value);
  return 0;
}

// A callback box runs the callback; a type box constructs an object: T(a, b).
int BoxCall(lua_State* L) {
  plat::Value self = Boxed(L, 1);
  std::vector<plat::Value> args = ReadArgs(L, 2);
  plat::Value result;
  if (self.Kind() == plat::ValueKind::Type) {
    result = plat::byname::New(*self.TypeRef(), args);
  } else {
    const auto& core = self.CallbackCore();
    if (!core) throw std::invalid_argument(fmt::format("a {} cannot be called", plat::KindName(self.Kind())));
    result = core->DynamicInvoke(args);
  }
  DomainOf(L).PushValue(L, result);
  return 1;
}

// hotfix.offers(T, name, kind): whether type T offers `name` as `kind` (the contract list's
// words: "method", "static-property", ...), as a module would reach it.
int Offers(lua_State* L) {
  const plat::Value* v = ToBox(L, 1);
  if (!v || v->Kind() != plat::ValueKind::Type) throw std::invalid_argument("hotfix.offers: argument 1 must be a host type");
  const std::string kind = StringArg(L, 3, "a member kind");
  const plat::byname::MemberKind k = plat::byname::KindNamed(kind);
  if (k == plat::byname::MemberKind::None) throw std::invalid_argument("hotfix.offers: unknown kind '" + kind + "'");
  lua_pushboolean(L, plat::byname::Offers(*v->TypeRef(), StringArg(L, 2, "a member name"), k));
  return 1;
}

// hotfix.bytestring(b): the bytes of a host byte array as a Lua string (string.pack and
// string.unpack work on it); a Lua string stays as it is.
int ByteString(lua_State* L) {
  if (lua_type(L, 1) == LUA_TSTRING) {
    lua_settop(L, 1);
    return 1;
  }
  const plat::Value* v = ToBox(L, 1);
  const auto* bytes = v ? v->ByteArrayRef().get() : nullptr;
  if (!bytes) throw std::invalid_argument("hotfix.bytestring: argument 1 must be a byte array");
  lua_pushlstring(L, reinterpret_cast<const char*>(bytes->data()), bytes->size());
  return 1;
}

// ---- module objects of classes with a framework base ----

// obj.k when the module class has no method k: the bridge's framework member k, else nil (an
// own field not set yet).
int FrameworkGet(lua_State* L) {
  LuaDomain& d = DomainOf(L);
  plat::Object* bridge = d.BridgeAt(L, 1);
  if (!bridge || lua_type(L, 2) != LUA_TSTRING) {
    lua_pushnil(L);
    return 1;
  }
  std::string key = StringAt(L, 2);
  switch (plat::byname::Resolve(bridge->GetType(), key, false)) {
    case plat::byname::MemberKind::None: lua_pushnil(L); return 1;
    case plat::byname::MemberKind::Method: PushCaller(L, key, nullptr); return 1;
    default: break;
  }
  plat::Value self = d.FrameworkSide(d.ReadValue(L, 1));
  d.PushValue(L, plat::byname::Get(self, key));
  return 1;
}

// obj.k = v: the bridge's framework field or property k when there is one (true), else false
// and the class library stores an own field.
int FrameworkSet(lua_State* L) {
  LuaDomain& d = DomainOf(L);
  plat::Object* bridge = d.BridgeAt(L, 1);
  bool framework = false;
  if (bridge && lua_type(L, 2) == LUA_TSTRING) {
    std::string key = StringAt(L, 2);
    const auto kind = plat::byname::Resolve(bridge->GetType(), key, false);
    framework = kind == plat::byname::MemberKind::Field || kind == plat::byname::MemberKind::Property;
    if (framework) {
      plat::Value self = d.FrameworkSide(d.ReadValue(L, 1));
      plat::Value value = d.ReadValue(L, 3);
      plat::byname::Set(self, key, value);
    }
  }
  lua_pushboolean(L, framework);
  return 1;
}

// hotfix.base(obj): the framework side of a module object, whose operations are the framework
// class's: an override calls hotfix.base(self):Update() for the framework's own Update.
int Base(lua_State* L) {
  LuaDomain& d = DomainOf(L);
  if (!d.BridgeAt(L, 1)) throw std::invalid_argument("hotfix.base: not an object of a class with a framework base");
  PushBox(L, d.FrameworkSide(d.ReadValue(L, 1)));
  return 1;
}

// ---- operators of the math value types (once the interpreter set-up bound them) ----

const plat::Value* MathOperand(lua_State* L, int idx, plat::ValueKind& kind) {
  const plat::Value* v = ToBox(L, idx);
  if (!v) return nullptr;
  kind = v->Kind();
  if (kind != plat::ValueKind::Vector2 && kind != plat::ValueKind::Vector3 && kind != plat::ValueKind::Quaternion)
    throw std::invalid_argument(fmt::format("a {} has no arithmetic operators", plat::KindName(kind)));
  if (!DomainOf(L).Bindings().ValueTypeBound(kind))
    throw std::invalid_argument(fmt::format(
        "plat.{} values have no operators in Lua until the interpreter set-up registers their value-type binder",
        plat::KindName(kind)));
  return v;
}

float Number(lua_State* L, int idx, const char* op) {
  if (lua_type(L, idx) != LUA_TNUMBER) throw std::invalid_argument(fmt::format("'{}' needs a number here", op));
  return float(lua_tonumber(L, idx));
}

template <class T>
void PushMath(lua_State* L, const T& v) {
  PushBox(L, plat::Value(v));
}

enum class Op { Add, Sub, Mul, Div, Unm };

template <Op O>
int MathOp(lua_State* L) {
  using K = plat::ValueKind;
  constexpr const char* name = O == Op::Add ? "+" : O == Op::Sub ? "-" : O == Op::Mul ? "*" : O == Op::Div ? "/" : "-";
  K ka = K::Null, kb = K::Null;
  const plat::Value* a = MathOperand(L, 1, ka);
  const plat::Value* b = O == Op::Unm ? nullptr : MathOperand(L, 2, kb);
  auto both = [&](K k) { return a && b && ka == k && kb == k; };
  if constexpr (O == Op::Unm) {
    if (ka == K::Vector3) return PushMath(L, -*a->Get<plat::Vector3>()), 1;
    if (ka == K::Vector2) return PushMath(L, -*a->Get<plat::Vector2>()), 1;
  } else if constexpr (O == Op::Add) {
    if (both(K::Vector3)) return PushMath(L, *a->Get<plat::Vector3>() + *b->Get<plat::Vector3>()), 1;
    if (both(K::Vector2)) return PushMath(L, *a->Get<plat::Vector2>() + *b->Get<plat::Vector2>()), 1;
  } else if constexpr (O == Op::Sub) {
    if (both(K::Vector3)) return PushMath(L, *a->Get<plat::Vector3>() - *b->Get<plat::Vector3>()), 1;
    if (both(K::Vector2)) return PushMath(L, *a->Get<plat::Vector2>() - *b->Get<plat::Vector2>()), 1;
  } else if constexpr (O == Op::Mul) {
    if (both(K::Quaternion)) return PushMath(L, *a->Get<plat::Quaternion>() * *b->Get<plat::Quaternion>()), 1;
    if (a && b && ka == K::Quaternion && kb == K::Vector3)
      return PushMath(L, *a->Get<plat::Quaternion>() * *b->Get<plat::Vector3>()), 1;
    if (a && !b && ka == K::Vector3) return PushMath(L, *a->Get<plat::Vector3>() * Number(L, 2, name)), 1;
    if (!a && b && kb == K::Vector3) return PushMath(L, Number(L, 1, name) * *b->Get<plat::Vector3>()), 1;
    if (a && !b && ka == K::Vector2) return PushMath(L, *a->Get<plat::Vector2>() * Number(L, 2, name)), 1;
    if (!a && b && kb == K::Vector2) return PushMath(L, *b->Get<plat::Vector2>() * Number(L, 1, name)), 1;
  } else if constexpr (O == Op::Div) {
    if (a && !b && ka == K::Vector3) return PushMath(L, *a->Get<plat::Vector3>() / Number(L, 2, name)), 1;
    if (a && !b && ka == K::Vector2) return PushMath(L, *a->Get<plat::Vector2>() / Number(L, 2, name)), 1;
  }
  throw std::invalid_argument(fmt::format("'{}' is not defined for a {} and a {}", name,
                                          a ? plat::KindName(ka) : luaL_typename(L, 1),
                                          O == Op::Unm ? "nothing" : b ? plat::KindName(kb) : luaL_typename(L, 2)));
}

int BridgeGc(lua_State* L) {
  if (auto* b = static_cast<BridgeBox*>(luaL_testudata(L, 1, kBridgeMeta))) b->~BridgeBox();
  return 0;
}

void SetFn(lua_State* L, const char* name, lua_CFunction f) {
  lua_pushcfunction(L, f);
  lua_setfield(L, -2, name);
}

}  // namespace

LuaDomain& DomainOf(lua_State* L) { return **static_cast<LuaDomain**>(lua_getextraspace(L)); }

void OpenBoxes(lua_State* L) {
  luaL_newmetatable(L, kBoxMeta);
  SetFn(L, "__gc", BoxGc);
  SetFn(L, "__tostring", Guarded<BoxText>);
  SetFn(L, "__eq", Guarded<BoxEq>);
  SetFn(L, "__len", Guarded<BoxLen>);
  lua_pushvalue(L, -1);
  lua_newtable(L);
  lua_newtable(L);
  new (lua_newuserdatauv(L, sizeof(std::uint64_t), 0)) std::uint64_t(0);
  lua_pushcclosure(L, Guarded<BoxIndex>, 4);
  lua_setfield(L, -2, "__index");
  SetFn(L, "__newindex", Guarded<BoxNewIndex>);
  SetFn(L, "__call", Guarded<BoxCall>);
  SetFn(L, "__add", Guarded<MathOp<Op::Add>>);
  SetFn(L, "__sub", Guarded<MathOp<Op::Sub>>);
  SetFn(L, "__mul", Guarded<MathOp<Op::Mul>>);
  SetFn(L, "__div", Guarded<MathOp<Op::Div>>);
  SetFn(L, "__unm", Guarded<MathOp<Op::Unm>>);
  lua_pop(L, 1);
  luaL_newmetatable(L, kBridgeMeta);
  SetFn(L, "__gc", BridgeGc);
  lua_pop(L, 1);
  lua_newtable(L);
  lua_setfield(L, LUA_REGISTRYINDEX, kCallers);
}

void PushNatives(lua_State* L) {
  lua_newtable(L);
  SetFn(L, "nparams", Guarded<NParams>);
  SetFn(L, "defineType", Soft<DefineType>);
  SetFn(L, "defineField", Soft<DefineField>);
  SetFn(L, "defineMethod", Soft<DefineMethod>);
  SetFn(L, "bridge", Soft<MakeBridge>);
  SetFn(L, "frameworkGet", Guarded<FrameworkGet>);
  SetFn(L, "frameworkSet", Guarded<FrameworkSet>);
  SetFn(L, "log", Guarded<Log>);
  lua_newtable(L);
  SetFn(L, "isnull", Guarded<IsNull>);
  SetFn(L, "type", Guarded<TypeByName>);
  SetFn(L, "offers", Guarded<Offers>);
  SetFn(L, "base", Guarded<Base>);
  SetFn(L, "bytestring", Guarded<ByteString>);
  lua_pushvalue(L, -1);
  lua_setglobal(L, "hotfix");
  lua_setfield(L, -2, "api");
}

void PushBox(lua_State* L, plat::Value v) {
  void* mem = lua_newuserdatauv(L, sizeof(plat::Value), 0);
  new (mem) plat::Value(std::move(v));
  luaL_setmetatable(L, kBoxMeta);
}

const plat::Value* ToBox(lua_State* L, int idx) {
  return static_cast<const plat::Value*>(luaL_testudata(L, idx, kBoxMeta));
}

void PushBridge(lua_State* L, std::unique_ptr<plat::Object> bridge) {
  void* mem = lua_newuserdatauv(L, sizeof(BridgeBox), 0);
  new (mem) BridgeBox{std::move(bridge)};
  luaL_setmetatable(L, kBridgeMeta);
}

plat::Object* BridgeIn(lua_State* L, int idx) {
  auto* b = static_cast<BridgeBox*>(luaL_testudata(L, idx, kBridgeMeta));
  return b ? b->object.get() : nullptr;
}

}  // namespace Tavorine::lua
