/*
 * Runs a signed Lua module image in a LuaDomain and lets the client create its objects and call
 * their methods by type and method name. Load has to succeed first; with no domain, calls on
 * handles return empty results. Object calls go through Call, which keeps the resolved function in
 * the handle's memo, while parent calls, static calls and other handle classes go through
 * CallByNames, which starts from the type name again. Both paths accept only an object that the
 * current domain owns, so a handle from an earlier Load does nothing.
 */
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"

#include <typeinfo>

#include <fmt/format.h>
#include <lua.hpp>

#include "Platform/Base/Console.h"
#include "Tavorine/Hotfix/HotfixErrors.h"
#include "Tavorine/Hotfix/HotfixObject.h"
#include "Tavorine/Hotfix/Lua/LuaDomain.h"
#include "Tavorine/Hotfix/Lua/LuaObject.h"
#include "Tavorine/Hotfix/MemoryReport.h"

namespace Tavorine {

HotfixApp_Interpreter::HotfixApp_Interpreter(ImageVerifier verifier) : verifier_(std::move(verifier)) {}

HotfixApp_Interpreter::~HotfixApp_Interpreter() = default;

void HotfixApp_Interpreter::Load(std::span<const std::uint8_t> rDLLBytes, std::span<const std::uint8_t> rSignature,
                                 const plat::Bytes* rPDBBytes) {
  if (rDLLBytes.empty()) throw ModuleLoadError("no hot-fix image bytes to load");
  // rPDBBytes only changes this log text; the bytes themselves are not used by this host.
  plat::Console::Info(std::string("Lua 热更新模式") + (rPDBBytes ? " 附加调试信息" : " 没有调试信息"));
  verifier_.Verify(rDLLBytes, rSignature, "Hotfix.dll.bytes");
  // The old domain is let go before the new one is made, and mApp is set only after Run returns.
  // If Run throws, mApp stays null and no half-run module can be called.
  mApp.reset();
  auto domain = LuaDomain::Create();
  domain->Run(rDLLBytes, "Hotfix.dll");
  mApp = std::move(domain);
  // The whole image is read by the loader.
  plat::Console::Info(fmt::format("rDLLMS的Length: {}  Position: {}", std::int64_t(rDLLBytes.size()),
                                  std::int64_t(rDLLBytes.size())));
}

std::shared_ptr<IHotfixObject> HotfixApp_Interpreter::Instantiate(std::string_view rTypeName,
                                                                  const plat::ArgList& rArgs) {
  if (!mApp) return nullptr;
  // The handle is made even when the class is unknown or is an enum. Its object then stays null
  // and calls through it return empty results; nullptr is returned only when no module is loaded.
  auto handle = std::make_shared<HotfixObject>(*this, std::string(rTypeName));
  const LuaClass* c = mApp->FindClass(rTypeName);
  if (c && !c->isEnum) handle->SetObject(plat::Value(std::shared_ptr<plat::ScriptObject>(mApp->New(*c, rArgs))));
  return handle;
}

plat::Value HotfixApp_Interpreter::InstantiateFrameworkObject(std::string_view rTypeName,
                                                              const plat::ArgList& rArgs) {
  if (!mApp) return {};
  const LuaClass* c = mApp->FindClass(rTypeName);
  // With no handle to carry a null object, an unknown or enum type is an error here, unlike in
  // Instantiate by name.
  if (!c || c->isEnum)
    throw plat::TypeLoadError(fmt::format("the hot-fix module defines no class '{}'", rTypeName));
  return mApp->FrameworkSide(plat::Value(std::shared_ptr<plat::ScriptObject>(mApp->New(*c, rArgs))));
}

plat::Value HotfixApp_Interpreter::Instantiate(const plat::Type& type) {
  // A type that the domain does not know as a class, an enum, or a call with no domain falls
  // through to the type's own Create.
  if (mApp)
    if (const LuaClass* c = mApp->ClassOf(type); c && !c->isEnum)
      return mApp->FrameworkSide(plat::Value(std::shared_ptr<plat::ScriptObject>(mApp->New(*c, {}))));
  return type.Create();
}

// Needs a non-null mApp, which the callers check. A null self means a static call, so o stays
// null; otherwise the method is looked up from `type`, which for a parent call differs from the
// handle's own type.
plat::Value HotfixApp_Interpreter::CallByNames(std::string_view type, const IHotfixObject* self,
                                               std::string_view method, const plat::ArgList& args) {
  const LuaClass* c = mApp->FindClass(type);
  if (!c || c->isEnum) return {};
  const LuaObject* o = nullptr;
  if (self) {
    // A null o would reach the call below as a static call, so an instance call without an owned
    // object has to stop here.
    o = mApp->Own(self->Object());
    if (!o) return {};  // no object, or one of an earlier domain
  }
  plat::Value result;
  mApp->Call(*c, o, method, args, result);
  return result;
}

plat::Value HotfixApp_Interpreter::Invoke(const IHotfixObject* rHotfixObj, std::string_view rMethodName,
                                          const plat::ArgList& rArgs) {
  plat::Value result;
  Call(rHotfixObj, rMethodName, rArgs, &result);
  return result;
}

void HotfixApp_Interpreter::InvokeNoResult(const IHotfixObject* rHotfixObj, std::string_view rMethodName,
                                           const plat::ArgList& rArgs) {
  Call(rHotfixObj, rMethodName, rArgs, nullptr);
}

void HotfixApp_Interpreter::Call(const IHotfixObject* rHotfixObj, std::string_view rMethodName,
                                 const plat::ArgList& rArgs, plat::Value* result) {
  if (!rHotfixObj || !mApp) return;
  // Only HotfixObject has a memo, and this exact type test is what makes the static_cast below
  // valid.
  if (typeid(*rHotfixObj) != typeid(HotfixObject)) {
    plat::Value r = CallByNames(rHotfixObj->TypeName(), rHotfixObj, rMethodName, rArgs);
    if (result) *result = std::move(r);
    return;
  }
  // Calls made every frame: the handle remembers what its last call resolved to.
  HotfixObject::CallMemo& memo = static_cast<const HotfixObject*>(rHotfixObj)->Memo();
  // The memo holds one call, keyed by domain, generation, name and argument count. Calling
  // "Update" with no arguments every frame hits it; alternating "Update" with another name
  // resolves again each time.
  if (!memo.Matches(mApp->Serial(), mApp->Generation(), rMethodName, rArgs.size())) {
    const LuaClass* c = mApp->FindClass(rHotfixObj->TypeName());
    const LuaObject* o = c && !c->isEnum ? mApp->Own(rHotfixObj->Object()) : nullptr;
    int fn = o ? mApp->Resolve(*c, rMethodName, rArgs.size(), false) : LUA_NOREF;
    // The integer function reference is stored in the pointer's bits and never dereferenced. A
    // miss is stored too, as a null object, so repeated calls to an absent method skip the lookup
    // until the generation or the domain changes.
    memo = {mApp->Serial(), mApp->Generation(), std::string(rMethodName), rArgs.size(), fn == LUA_NOREF ? nullptr : o,
            reinterpret_cast<const void*>(std::intptr_t(fn))};
  }
  if (!memo.object) return;
  int fn = int(reinterpret_cast<std::intptr_t>(memo.target));
  // The reference and object pointer are passed by value, so the module method may call through
  // this same handle and overwrite the memo while it runs.
  mApp->CallResolvedInto(fn, static_cast<const LuaObject*>(memo.object), rArgs, result);
}

plat::Value HotfixApp_Interpreter::InvokeParent(const IHotfixObject* rHotfixObj, std::string_view rParentType,
                                                std::string_view rMethodName, const plat::ArgList& rArgs) {
  if (!rHotfixObj || !mApp) return {};
  return CallByNames(rParentType, rHotfixObj, rMethodName, rArgs);
}

plat::Value HotfixApp_Interpreter::InvokeStatic(std::string_view rTypeName, std::string_view rMethodName,
                                                const plat::ArgList& rArgs) {
  if (!mApp) return {};
  return CallByNames(rTypeName, nullptr, rMethodName, rArgs);
}

std::vector<const plat::Type*> HotfixApp_Interpreter::GetTypes() {
  if (!mApp) return {};
  return mApp->Types();
}

void HotfixApp_Interpreter::printMemory() {
  if (!mApp) return;
  std::vector<TypeMemoryLine> lines;
  for (const auto& t : mApp->MemoryByType())
    lines.push_back({t.type->FullName(), t.staticFieldSize, t.methodBodySize, t.totalSize});
  plat::Console::Warning(FormatMemoryReport(mApp->MemoryInUse(), lines));
}

void HotfixApp_Interpreter::Close() {
  // This is a full collection cycle, and mApp is left set.
  if (mApp) lua_gc(mApp->State(), LUA_GCCOLLECT);
}

plat::Value HotfixApp_Interpreter::GetAppDomain() {
  if (!mApp) return {};
  return plat::Value(std::shared_ptr<plat::Object>(mApp));
}

}  // namespace Tavorine
