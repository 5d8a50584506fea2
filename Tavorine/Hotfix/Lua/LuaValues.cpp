// How values cross between the host and Lua.
//   host -> Lua: null nil; bool; integers and enums integer; float and double number; text string;
//     arrays and lists a new sequence table, maps a new table; a script object of this domain its
//     table; a bridge its script object; a module type of this domain its class table; a callback
//     made from a Lua function that function; a destroyed scene object nil; anything else a box.
//   Lua -> host: nil null; integers Int32 when they fit, else Int64; numbers Double; strings
//     text; an object of a module class a script object; a class table its type; other tables a
//     list (a sequence) or a map; functions callbacks; boxes the value they hold.
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <lua.hpp>

#include "Platform/Runtime/Delegate.h"
#include "Tavorine/Hotfix/HotfixErrors.h"
#include "Tavorine/Hotfix/Lua/LuaCall.h"
#include "Tavorine/Hotfix/Lua/LuaDomain.h"
#include "Tavorine/Hotfix/Lua/LuaNatives.h"
#include "Tavorine/Hotfix/Lua/LuaObject.h"

namespace Tavorine {
namespace {

constexpr int kMaxDepth = 32;

// A Lua function held by the host as a callback. Callbacks made from the same function are equal.
class LuaFunction final : public plat::DelegateCore {
 public:
  LuaFunction(std::weak_ptr<LuaDomain> d, std::uint64_t serial, int ref, const void* fn)
      : DelegateCore(plat::DelegateKey::Of(fn, serial)), domain_(std::move(d)), serial_(serial), ref_(ref) {}
  ~LuaFunction() override {
    if (auto d = domain_.lock()) d->Unref(ref_);
  }
  const std::type_info& Signature() const override { return typeid(plat::DynamicCallback); }
  std::size_t Arity() const override { return kAnyArity; }
  plat::Value DynamicInvoke(std::span<const plat::Value> args) const override {
    auto d = domain_.lock();
    if (!d) throw plat::InvalidOperationError("the interpreter of this Lua function is gone");
    return d->CallFunction(ref_, args);
  }
  // After the interpreter set-up, only the shapes it registered.
  void Admit(const std::type_info& sig) const override {
    if (auto d = domain_.lock()) d->Bindings().Admit(sig);
  }
  std::uint64_t Serial() const { return serial_; }
  int Ref() const { return ref_; }

 private:
  std::weak_ptr<LuaDomain> domain_;
  std::uint64_t serial_;
  int ref_;
};

void Room(lua_State* L, int n) {
  if (!lua_checkstack(L, n)) throw ScriptError("the Lua stack is full");
}

void CheckDepth(int depth) {
  if (depth > kMaxDepth)
    throw std::invalid_argument("values nested too deeply to cross to Lua and back (or a table contains itself)");
}

bool UsableKey(const plat::Value& k) {
  if (k.IsNull()) return false;
  if (const double* d = k.Get<double>()) return !std::isnan(*d);
  if (const float* f = k.Get<float>()) return !std::isnan(*f);
  return true;
}

}  // namespace

void LuaDomain::PushValue(lua_State* L, const plat::Value& v, int depth) {
  Room(L, 4);
  using K = plat::ValueKind;
  switch (v.Kind()) {
    case K::Null: lua_pushnil(L); return;
    case K::Bool: lua_pushboolean(L, *v.Get<bool>()); return;
    case K::Int32: lua_pushinteger(L, *v.Get<std::int32_t>()); return;
    case K::Int64: lua_pushinteger(L, *v.Get<std::int64_t>()); return;
    case K::Float: lua_pushnumber(L, *v.Get<float>()); return;
    case K::Double: lua_pushnumber(L, *v.Get<double>()); return;
    case K::String: {
      const std::string& s = *v.Get<std::string>();
      lua_pushlstring(L, s.data(), s.size());
      return;
    }
    case K::Enum: lua_pushinteger(L, v.EnumData()->value); return;
    case K::SceneObject:
      if (v.IsNull()) lua_pushnil(L);
      else lua::PushBox(L, v);
      return;
    case K::Object: {
      lua_rawgeti(L, LUA_REGISTRYINDEX, instancesRef_);
      lua_rawgetp(L, -1, v.ObjectRef().get());
      lua_remove(L, -2);
      if (lua_type(L, -1) == LUA_TTABLE) return;
      lua_pop(L, 1);
      // The domain itself (IHotFixService.GetAppdomain, for the interpreter set-up): a box that
      // owned it would keep the interpreter it lives in alive for ever. The box dies with it.
      if (v.ObjectRef().get() == this) {
        lua::PushBox(L, plat::Value(std::shared_ptr<plat::Object>(std::shared_ptr<void>(), this)));
        return;
      }
      lua::PushBox(L, v);
      return;
    }
    case K::Script:
      if (const LuaObject* o = Own(v)) lua_rawgeti(L, LUA_REGISTRYINDEX, o->Ref());
      else lua::PushBox(L, v);
      return;
    case K::Type:
      if (const LuaClass* c = ClassOf(*v.TypeRef())) lua_rawgeti(L, LUA_REGISTRYINDEX, c->classRef);
      else lua::PushBox(L, v);
      return;
    case K::Callback: {
      auto* f = dynamic_cast<const LuaFunction*>(v.CallbackCore().get());
      if (f && f->Serial() == serial_) lua_rawgeti(L, LUA_REGISTRYINDEX, f->Ref());
      else lua::PushBox(L, v);
      return;
    }
    case K::Array:
    case K::List: {
      CheckDepth(depth);
      const auto& items = v.Items()->items;
      lua_createtable(L, int(items.size()), 0);
      for (std::size_t i = 0; i < items.size(); ++i) {
        PushValue(L, items[i], depth + 1);
        lua_rawseti(L, -2, lua_Integer(i + 1));
      }
      return;
    }
    case K::Map: {
      CheckDepth(depth);
      const auto& entries = v.Entries()->entries;
      lua_createtable(L, 0, int(entries.size()));
      for (const auto& [key, value] : entries) {
        if (!UsableKey(key)) continue;
        PushValue(L, key, depth + 1);
        PushValue(L, value, depth + 1);
        lua_rawset(L, -3);
      }
      return;
    }
    default: lua::PushBox(L, v); return;
  }
}

plat::Value LuaDomain::ReadValue(lua_State* L, int idx, int depth) {
  int type = lua_type(L, idx);
  if (type == LUA_TNIL) return {};  // most results
  idx = lua_absindex(L, idx);
  switch (type) {
    case LUA_TNONE:
    case LUA_TNIL: return {};
    case LUA_TBOOLEAN: return plat::Value(lua_toboolean(L, idx) != 0);
    case LUA_TNUMBER: {
      int isInt = 0;
      lua_Integer i = lua_tointegerx(L, idx, &isInt);
      if (!isInt) return plat::Value(double(lua_tonumber(L, idx)));
      if (i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max())
        return plat::Value(std::int32_t(i));
      return plat::Value(std::int64_t(i));
    }
    case LUA_TSTRING: {
      std::size_t len = 0;
      const char* s = lua_tolstring(L, idx, &len);
      return plat::Value(std::string(s, len));
    }
    case LUA_TFUNCTION: {
      const void* fn = lua_topointer(L, idx);
      lua_pushvalue(L, idx);
      int ref = luaL_ref(L, LUA_REGISTRYINDEX);
      return plat::Value::Callback(std::make_shared<LuaFunction>(weak_from_this(), serial_, ref, fn));
    }
    case LUA_TUSERDATA:
      if (const plat::Value* v = lua::ToBox(L, idx)) return *v;
      throw std::invalid_argument("this Lua userdata cannot cross to the host");
    case LUA_TTABLE: {
      if (ClassOfInstance(L, idx)) return plat::Value(std::shared_ptr<plat::ScriptObject>(Wrap(L, idx)));
      if (const LuaClass* c = ClassOfTable(L, idx)) return plat::Value::OfType(*c->type);
      CheckDepth(depth);
      Room(L, 4);
      std::size_t n = lua_rawlen(L, idx), count = 0;
      lua_pushnil(L);
      while (lua_next(L, idx)) {
        ++count;
        lua_pop(L, 1);
      }
      if (count == n) {
        std::vector<plat::Value> items;
        items.reserve(n);
        for (std::size_t i = 1; i <= n; ++i) {
          lua_rawgeti(L, idx, lua_Integer(i));
          items.push_back(ReadValue(L, -1, depth + 1));
          lua_pop(L, 1);
        }
        return plat::Value::List(std::move(items));
      }
      std::vector<std::pair<plat::Value, plat::Value>> entries;
      lua_pushnil(L);
      while (lua_next(L, idx)) {
        plat::Value value = ReadValue(L, -1, depth + 1);
        plat::Value key = ReadValue(L, -2, depth + 1);
        entries.emplace_back(std::move(key), std::move(value));
        lua_pop(L, 1);
      }
      return plat::Value::Map(std::move(entries));
    }
    default:
      throw std::invalid_argument(fmt::format("a Lua {} cannot cross to the host", luaL_typename(L, idx)));
  }
}

std::shared_ptr<LuaObject> LuaDomain::Wrap(lua_State* L, int idx) {
  const LuaClass* c = ClassOfInstance(L, idx);
  if (!c) throw std::invalid_argument("not an object of a module class");
  const void* identity = lua_topointer(L, idx);
  lua_pushvalue(L, idx);
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  return std::make_shared<LuaObject>(weak_from_this(), serial_, *c, ref, identity);
}

plat::Value LuaDomain::CallFunction(int ref, std::span<const plat::Value> args) {
  lua::StackGuard guard(L_);
  Room(L_, int(args.size()) + 4);
  lua_rawgeti(L_, LUA_REGISTRYINDEX, ref);
  for (const plat::Value& a : args) PushValue(L_, a);
  lua::ProtectedCall(L_, int(args.size()), 1);
  return ReadValue(L_, -1);
}

LuaObject::LuaObject(std::weak_ptr<LuaDomain> domain, std::uint64_t serial, const LuaClass& cls, int ref,
                     const void* identity)
    : domain_(std::move(domain)), serial_(serial), class_(&cls), type_(cls.type), ref_(ref), identity_(identity) {}

LuaObject::~LuaObject() {
  if (auto d = domain_.lock()) d->Unref(ref_);
}

std::shared_ptr<plat::Object> LuaObject::FrameworkObject() const {
  auto d = domain_.lock();
  if (!d) return nullptr;
  plat::Object* bridge = d->BridgeOf(*this);
  if (!bridge) return nullptr;
  return std::shared_ptr<plat::Object>(shared_from_this(), bridge);
}

std::string LuaObject::ToString() const {
  auto d = domain_.lock();
  if (!d) return type_->FullName();
  return d->TextOf(*this);
}

}  // namespace Tavorine
