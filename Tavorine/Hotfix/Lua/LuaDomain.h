#pragma once
// One Lua 5.4 interpreter running one game-rules module: the domain its types live in.
// Every class and enum the module declares (Lua/ClassLib.lua) is mirrored into the runtime type
// registry as a module type of the domain's assembly, beside the framework's types, so the data
// service and the JSON binding read module records like framework ones. Main thread only.
//
// The state opens only the base, coroutine, table, string, math and utf8 libraries: the module
// reaches the client through the host, not through files or processes.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/Value.h"
#include "Tavorine/Hotfix/Lua/LuaBindings.h"
#include "Tavorine/Hotfix/Lua/LuaClass.h"

struct lua_State;

namespace Tavorine {

class LuaObject;

// Makes the framework-side object (bridge) for a new script object whose class derives from a
// framework class; the domain keeps it for as long as the script object lives.
using BridgeFactory = std::function<std::unique_ptr<plat::Object>(const plat::Type& moduleType)>;

class LuaDomain final : public plat::Object, public std::enable_shared_from_this<LuaDomain> {
  PLAT_TYPE(LuaDomain, plat::Object, "Tavorine.LuaDomain")
  struct Key {};

 public:
  // A fresh interpreter with the class library loaded. Its types register under `assembly`; a
  // newer domain of the same assembly takes over lookups by that assembly.
  static std::shared_ptr<LuaDomain> Create(std::string assembly = "Hotfix");
  explicit LuaDomain(Key);
  ~LuaDomain() override;
  LuaDomain(const LuaDomain&) = delete;
  LuaDomain& operator=(const LuaDomain&) = delete;

  lua_State* State() const { return L_; }
  // The main stack's lowest slot holds the message handler for the calls the host starts while no
  // function runs on it; between host calls the stack is back at this level.
  static constexpr int kHandlerSlot = 1;
  static constexpr int kBaseTop = kHandlerSlot;
  const std::string& Assembly() const { return assembly_; }
  std::uint64_t Serial() const { return serial_; }

  // Runs a chunk, binary (luac5.4) or text; the module declares its types while it runs.
  // ModuleLoadError when the bytes are not a chunk; errors of the module's code pass as they are.
  void Run(std::span<const std::uint8_t> chunk, const std::string& chunkName);

  const LuaClass* FindClass(std::string_view fullName) const;
  const LuaClass* ClassOf(const plat::Type& type) const;
  // Classes and enums in declaration order.
  std::vector<const plat::Type*> Types() const;

  // A new object of a class, built by the constructor of args.size() parameters.
  std::shared_ptr<LuaObject> New(const LuaClass& c, std::span<const plat::Value> args);
  // Calls `method` of args.size() parameters as `c` declares it or inherits it from module
  // bases, on `self` (null: a static method). False when there is none; nothing ran.
  bool Call(const LuaClass& c, const LuaObject* self, std::string_view method,
            std::span<const plat::Value> args, plat::Value& result);
  // The two halves of Call, for callers that keep what they resolved: the method's function
  // reference (LUA_NOREF when there is none), valid while Generation() stays the same.
  int Resolve(const LuaClass& c, std::string_view name, std::size_t arity, bool isStatic);
  plat::Value CallResolved(int fn, const LuaObject* self, std::span<const plat::Value> args);
  // The same into `result`; null: the call keeps no result and converts nothing (the per-frame
  // calls).
  void CallResolvedInto(int fn, const LuaObject* self, std::span<const plat::Value> args, plat::Value* result);
  std::uint64_t Generation() const { return generation_; }
  // Runs the resolved method `fn` on the script object that `bridge` (a bridge of this domain)
  // stands for: how a bridge forwards a framework operation to its module's override.
  void CallBridged(int fn, const plat::Object* bridge, std::span<const plat::Value> args, plat::Value* result);

  // The object of this domain a value holds (a script object of a live handle), else null.
  const LuaObject* Own(const plat::Value& v) const;
  // What the framework sees of a script value: its bridge when it has one, else the value.
  plat::Value FrameworkSide(const plat::Value& v) const;
  plat::Object* BridgeOf(const LuaObject& o) const;
  // The script object a bridge of this domain stands for; null for anything else.
  std::shared_ptr<LuaObject> InstanceOf(const plat::Object* bridge);
  std::string TextOf(const LuaObject& o);

  void AddBridgeFactory(const plat::Type& frameworkBase, BridgeFactory make);
  // Whether module classes may derive from `frameworkBase` (an adaptor covers it or a base of it).
  bool HasBridgeFactory(const plat::Type& frameworkBase) const;
  // What the interpreter set-up registered (adaptors, shapes, convertors, value types...).
  LuaBindings& Bindings() { return bindings_; }
  const LuaBindings& Bindings() const { return bindings_; }

  struct TypeMemory {
    const plat::Type* type;
    std::int64_t staticFieldSize, methodBodySize, totalSize;
  };
  std::int64_t MemoryInUse() const;
  std::vector<TypeMemory> MemoryByType();

  // ---- the marshalling and the class library's natives (on the stack of L, the running thread) ----
  void PushValue(lua_State* L, const plat::Value& v, int depth = 0);
  plat::Value ReadValue(lua_State* L, int idx, int depth = 0);
  std::shared_ptr<LuaObject> Wrap(lua_State* L, int idx);
  const LuaClass* ClassOfInstance(lua_State* L, int idx) const;
  const LuaClass* ClassOfTable(lua_State* L, int idx) const;
  void DefineType(lua_State* L, int classIdx, int recordIdx);
  plat::Value DefineField(lua_State* L, int classIdx, std::string name, int typeIdx, std::uint32_t flags);
  void DefineMethod(lua_State* L, int classIdx, std::string name, std::size_t arity, bool isStatic);
  void MakeBridge(lua_State* L, int objIdx, int classIdx);
  // The bridge of the script object at idx; null when it has none.
  plat::Object* BridgeAt(lua_State* L, int idx) const;
  // Calls a Lua function the host holds a reference to.
  plat::Value CallFunction(int ref, std::span<const plat::Value> args);
  void Unref(int ref);

 private:
  void Open();
  void OpenApi();
  void Mirror(LuaClass& c, const std::string& name, std::size_t arity, bool isStatic);
  const plat::Type& FieldType(lua_State* L, int idx) const;
  const plat::Type& FieldType(std::string_view name) const;
  plat::Value Get(const LuaObject& o, const std::string& field, const plat::Type& declared);
  void Set(const LuaObject& o, const std::string& field, const plat::Value& v);

  lua_State* L_ = nullptr;
  std::string assembly_;
  std::uint64_t serial_;
  std::uint64_t generation_ = 1;
  std::string warnPending_;
  int constructRef_ = -1, bridgesRef_ = -1, instancesRef_ = -1;
  std::vector<std::unique_ptr<LuaClass>> classes_;
  NameMap<LuaClass*> byName_;
  std::unordered_map<const void*, LuaClass*> byTable_, byMeta_;
  std::unordered_map<const plat::Type*, LuaClass*> byType_;
  std::vector<std::pair<const plat::Type*, BridgeFactory>> factories_;
  LuaBindings bindings_;
};

}  // namespace Tavorine
