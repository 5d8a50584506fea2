// The hot-fix service as the game-rules module calls it by name (Tavorine.IHotFixService), and
// the handles of module objects it hands out (Tavorine.IHotfixObject). Argument lists are the
// module's sequences: hot:Instantiate("Hotfix.Ui.Login", {3}).
#include <memory>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Core/Interfaces/IHotFixService.h"
#include "Tavorine/Hotfix/IHotfixObject.h"

namespace Tavorine {
namespace {

// A sequence (or nothing, for no arguments) as an argument list.
plat::ArgList Args(const plat::Value& list) {
  if (list.IsNull()) return plat::ArgList::Empty();
  // Only a value that has items passes: {3} becomes a list of one argument, while a bare 3 throws,
  // so even a single argument must be wrapped.
  const auto* items = list.Items();
  if (!items) throw plat::InvalidCastError("an argument list must be a sequence, not a " +
                                           std::string(plat::KindName(list.Kind())));
  return plat::ArgList(items->items);
}

// Wraps a module object so that a plat::Value can carry it. The wrapper shares ownership, so the
// object stays alive while script code still holds a handle. A default-constructed handle is
// empty: Get throws on it, while Raw gives null.
class HotfixObjectHandle final : public plat::Object {
  PLAT_TYPE(HotfixObjectHandle, plat::Object, "Tavorine.IHotfixObject")

 public:
  HotfixObjectHandle() = default;
  explicit HotfixObjectHandle(std::shared_ptr<IHotfixObject> h) : handle_(std::move(h)) {}

  // No object gives a null value rather than an empty handle, so the calling script can test the
  // result for null.
  static plat::Value Of(std::shared_ptr<IHotfixObject> h) {
    return h ? plat::Value(std::make_shared<HotfixObjectHandle>(std::move(h))) : plat::Value();
  }
  IHotfixObject& Get() const {
    if (!handle_) throw plat::InvalidOperationError("Tavorine.IHotfixObject: an empty handle");
    return *handle_;
  }
  const IHotfixObject* Raw() const { return handle_.get(); }
  std::string ToString() const override { return handle_ ? "IHotfixObject(" + handle_->TypeName() + ")" : "IHotfixObject()"; }

  static void Reflect(plat::TypeBuilder<HotfixObjectHandle>& t) {
    // These members go through Get, so calling one on an empty handle raises
    // InvalidOperationError.
    t.PropertyFn("TypeName", [](HotfixObjectHandle& h) { return h.Get().TypeName(); })
        .PropertyFn("Object", [](HotfixObjectHandle& h) { return h.Get().Object(); })
        .MethodFn("Invoke", [](HotfixObjectHandle& h, const std::string& m, const plat::Value& args) {
          return h.Get().Invoke(m, Args(args));
        })
        .Names({"rMethodName", "rArgs"})
        .MethodFn("InvokeParent", [](HotfixObjectHandle& h, const std::string& parent, const std::string& m,
                                     const plat::Value& args) { return h.Get().InvokeParent(parent, m, Args(args)); })
        .Names({"rParentType", "rMethodName", "rArgs"})
        .MethodFn("InvokeStatic", [](HotfixObjectHandle& h, const std::string& m, const plat::Value& args) {
          return h.Get().InvokeStatic(m, Args(args));
        })
        .Names({"rMethodName", "rArgs"});
  }

 private:
  std::shared_ptr<IHotfixObject> handle_;
};

// A missing handle and an empty one both become null here. HotFixService answers null with an
// empty value, so its Invoke is more lenient than the handle's own Invoke.
const IHotfixObject* HandleIn(HotfixObjectHandle* h) { return h ? h->Raw() : nullptr; }

}  // namespace

// The members are bound to the interface and call its virtual methods, so a call by name runs the
// override of whichever service class is registered.
PLAT_EXTEND(IHotFixService, HotfixByName, t) {
  t.Implements<IModule>();  // so the lifecycle members are found by this interface's name too
  t.Method("GetHotfixMode", &IHotFixService::GetHotfixMode)
      .Method("GetAppdomain", &IHotFixService::GetAppdomain);
  t.MethodFn("Instantiate", [](IHotFixService& s, const std::string& name, const plat::Value& args) {
     return HotfixObjectHandle::Of(s.Instantiate(name, Args(args)));
   }).Names({"rTypeName", "rArgs"});
  // Second form under the same name, chosen by a type argument. Its result is passed on as it is,
  // without a handle around it. The null test must come before the pointer is turned into a
  // reference.
  t.MethodFn("Instantiate", [](IHotFixService& s, const plat::Type* type) {
     if (!type) throw plat::ArgumentNullError("IHotFixService.Instantiate: no type given");
     return s.Instantiate(*type);
   }).Names({"type"});
  // Args runs before the service is entered, so a list that is not a sequence throws even when the
  // handle is null and the call itself would do nothing.
  t.MethodFn("Invoke", [](IHotFixService& s, HotfixObjectHandle* h, const std::string& m, const plat::Value& args) {
     return s.Invoke(HandleIn(h), m, Args(args));
   }).Names({"rHotfixObj", "rMethodName", "rArgs"});
  t.MethodFn("InvokeParent", [](IHotFixService& s, HotfixObjectHandle* h, const std::string& parent,
                                const std::string& m, const plat::Value& args) {
     return s.InvokeParent(HandleIn(h), parent, m, Args(args));
   }).Names({"rHotfixObj", "rParentType", "rMethodName", "rArgs"});
  t.MethodFn("InvokeStatic", [](IHotFixService& s, const std::string& type, const std::string& m,
                                const plat::Value& args) { return s.InvokeStatic(type, m, Args(args)); })
      .Names({"rTypeName", "rMethodName", "rArgs"});
}

// Called from the implementing class's registration, so this file is linked wherever it is.
bool HotfixByNameLinked() { return platExtended_HotfixByName; }

}  // namespace Tavorine
