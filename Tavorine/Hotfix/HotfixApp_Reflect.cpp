/*
 * Drives a native module through its runtime type descriptors, finding types and methods by name
 * and argument count. Load verifies the image before loading it. A name the module lacks throws,
 * from Require, Lookup or InvokeStatic, while a missing module, a null handle or a handle with a
 * null object gives an empty result. Invoke on a HotfixObject keeps the found method in the
 * handle's memo; parent calls and other handle classes go through CallOn, which looks the method
 * up each time.
 */
#include "Tavorine/Hotfix/HotfixApp_Reflect.h"

#include <typeinfo>

#include <fmt/format.h>

#include "Platform/Base/Console.h"
#include "Tavorine/Hotfix/HotfixErrors.h"
#include "Tavorine/Hotfix/HotfixObject.h"
#include "Tavorine/Hotfix/Native/NativeModule.h"
#include "Tavorine/Hotfix/ReflectionAssist.h"

namespace Tavorine {

HotfixApp_Reflect::HotfixApp_Reflect(ImageVerifier verifier) : verifier_(std::move(verifier)) {}

HotfixApp_Reflect::~HotfixApp_Reflect() = default;

void HotfixApp_Reflect::Load(std::span<const std::uint8_t> rDLLBytes, std::span<const std::uint8_t> rSignature,
                             const plat::Bytes* rPDBBytes) {
  if (rDLLBytes.empty()) throw ModuleLoadError("no hot-fix image bytes to load");
  plat::Console::Info(std::string("Reflect 热更新模式") + (rPDBBytes ? " 附加调试信息" : " 没有调试信息"));
  verifier_.Verify(rDLLBytes, rSignature, "Hotfix.dll.bytes");
  // mApp changes only when both the check and the load have succeeded, so an exception from either
  // leaves the previous module in use.
  mApp = NativeModule::Load(rDLLBytes, "Hotfix.dll");
}

// Dereferences mApp without a check, so callers must have ruled out a missing module first.
const plat::Type& HotfixApp_Reflect::Require(std::string_view typeName) const {
  if (const plat::Type* t = mApp->Find(typeName)) return *t;
  throw plat::TypeLoadError(fmt::format("the hot-fix module '{}' defines no type '{}'", mApp->Assembly(), typeName));
}

plat::Value HotfixApp_Reflect::Create(std::string_view typeName, const plat::ArgList& args) const {
  return Require(typeName).Create(args.Span());
}

std::shared_ptr<IHotfixObject> HotfixApp_Reflect::Instantiate(std::string_view rTypeName, const plat::ArgList& rArgs) {
  if (!mApp) return nullptr;
  // The object is created before the handle, so an unknown type throws and the caller gets no
  // handle, where the Lua host would return one with a null object.
  plat::Value object = Create(rTypeName, rArgs);
  auto handle = std::make_shared<HotfixObject>(*this, std::string(rTypeName));
  handle->SetObject(std::move(object));
  return handle;
}

plat::Value HotfixApp_Reflect::InstantiateFrameworkObject(std::string_view rTypeName, const plat::ArgList& rArgs) {
  if (!mApp) return {};
  // Returns the created object itself, with no handle around it.
  return Create(rTypeName, rArgs);
}

// Considers instance methods only. The count comes from the arguments actually passed, so a wrong
// number of them is reported as a missing method.
const plat::Method& HotfixApp_Reflect::Lookup(std::string_view type, std::string_view method,
                                              std::size_t arity) const {
  const plat::Type& t = Require(type);
  const plat::Method* m = t.FindMethod(method, arity, ReflectionAssist::flags_method_inst);
  if (!m)
    throw plat::MissingMemberError(
        fmt::format("{} has no instance method '{}' taking {} arguments", t.FullName(), method, arity));
  return *m;
}

// `own` selects InvokeOwn instead of Invoke and is true only for InvokeParent, where `type` names
// the parent rather than the handle's type.
plat::Value HotfixApp_Reflect::CallOn(const IHotfixObject* handle, std::string_view type, std::string_view method,
                                      const plat::ArgList& args, bool own) const {
  if (!handle || !mApp) return {};
  const plat::Value& object = handle->Object();
  // Tested before the lookup, so a handle with no object returns an empty result even when the
  // method name is unknown, instead of throwing.
  if (object.IsNull()) return {};
  const plat::Method& m = Lookup(type, method, args.size());
  return own ? m.InvokeOwn(object, args) : m.Invoke(object, args);
}

plat::Value HotfixApp_Reflect::Invoke(const IHotfixObject* rHotfixObj, std::string_view rMethodName,
                                      const plat::ArgList& rArgs) {
  if (!rHotfixObj || !mApp) return {};
  // Other handle classes have no memo to cast to, so they take the uncached path.
  if (typeid(*rHotfixObj) != typeid(HotfixObject))
    return CallOn(rHotfixObj, rHotfixObj->TypeName(), rMethodName, rArgs, false);
  const plat::Value& object = rHotfixObj->Object();
  if (object.IsNull()) return {};
  // Calls made every frame: the handle remembers the method its last call resolved to. A loaded
  // module's descriptors never change, so the memo stays good for the module.
  HotfixObject::CallMemo& memo = static_cast<const HotfixObject*>(rHotfixObj)->Memo();
  const auto owner = std::uint64_t(reinterpret_cast<std::uintptr_t>(mApp.get()));
  if (!memo.Matches(owner, 0, rMethodName, rArgs.size())) {
    const plat::Method& m = Lookup(rHotfixObj->TypeName(), rMethodName, rArgs.size());
    // Lookup throws before this assignment, so a miss is never remembered and the next call
    // searches and throws again. The object address only fills the memo's field; the call below
    // uses the handle's object and `target`.
    memo = {owner, 0, std::string(rMethodName), rArgs.size(), &object, &m};
  }
  return static_cast<const plat::Method*>(memo.target)->Invoke(object, rArgs);
}

plat::Value HotfixApp_Reflect::InvokeParent(const IHotfixObject* rHotfixObj, std::string_view rParentType,
                                            std::string_view rMethodName, const plat::ArgList& rArgs) {
  return CallOn(rHotfixObj, rParentType, rMethodName, rArgs, true);
}

plat::Value HotfixApp_Reflect::InvokeStatic(std::string_view rTypeName, std::string_view rMethodName,
                                            const plat::ArgList& rArgs) {
  if (!mApp) return {};
  const plat::Type& t = Require(rTypeName);
  // The Static flag is added here, so an instance method of the same name does not satisfy the
  // call.
  const plat::Method* m =
      t.FindMethod(rMethodName, rArgs.size(), ReflectionAssist::flags_method | plat::BindingFlags::Static);
  if (!m)
    throw plat::MissingMemberError(
        fmt::format("{} has no static method '{}' taking {} arguments", t.FullName(), rMethodName, rArgs.size()));
  // The empty first argument stands where an instance call passes its object.
  return m->Invoke({}, rArgs);
}

std::vector<const plat::Type*> HotfixApp_Reflect::GetTypes() {
  if (!mApp) return {};
  return mApp->Types();
}

}  // namespace Tavorine
