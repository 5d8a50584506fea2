#pragma once
// The hot-fix host: loads the game-rules module and creates and calls its objects by type, type
// name and method name. Registered only from "Plugin.xml"; with the default plug-in alone there
// is none. Main thread only.
//
//   auto hot = CoreUtils::hotService();
//   auto view = hot->Instantiate<GameView>(viewType);            // null stays null
//   auto h = hot->Instantiate("Hotfix.Ui.Login", {plat::Value(3)});
//   hot->Invoke(h.get(), "Show", plat::ArgList::Empty());
//
// A method is found by its name and its number of parameters. A type or method the module lacks
// gives an empty result in interpreter mode and an error in reflection mode; errors raised in
// module code pass to the caller. The handle type is Tavorine/Hotfix/IHotfixObject.h.
//
// Every operation but the mode has a default for stand-ins that serve only some of them: it
// logs that the operation is not served and gives an empty result.
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/Value.h"
#include "Tavorine/Core/Plugin/IModule.h"
#include "Tavorine/Core/Interfaces/HotfixMode.h"

namespace Tavorine {

class IHotfixObject;

class IHotFixService : public virtual IModule {
  PLAT_INTERFACE(IHotFixService, "Tavorine.IHotFixService")

 public:
  // How the module runs; only Interpreter means module types must be created through here.
  virtual HotfixMode GetHotfixMode() = 0;

  // A handle on a new object of the named module type, built by the constructor whose parameter
  // count is the list's length. The handle may hold no object (interpreter mode, unknown type).
  virtual std::shared_ptr<IHotfixObject> Instantiate(std::string_view /*rTypeName*/,
                                                     const plat::ArgList& /*rArgs*/) {
    NotServed("Instantiate");
    return nullptr;
  }
  // The same creation, as the framework type T (for a module class with a framework base, the
  // object that stands for it on the framework side). plat::InvalidCastError when it is no T.
  template <class T>
  std::shared_ptr<T> Instantiate(std::string_view rTypeName, const plat::ArgList& rObjs) {
    return InstantiateFrameworkObject(rTypeName, rObjs).template Cast<std::shared_ptr<T>>();
  }
  // Creation by descriptor, as a T: an empty result stays empty; a result that is not a T is a
  // plat::InvalidCastError.
  template <class T>
  std::shared_ptr<T> Instantiate(const plat::Type& type) {
    return Instantiate(type).template Cast<std::shared_ptr<T>>();
  }
  // Creation by descriptor with the parameterless constructor: for a module type, the object the
  // framework sees.
  virtual plat::Value Instantiate(const plat::Type& /*type*/) {
    NotServed("Instantiate");
    return {};
  }

  // The named instance method on the handle's object; a null handle calls nothing.
  virtual plat::Value Invoke(const IHotfixObject* /*rHotfixObj*/, std::string_view /*rMethodName*/,
                             const plat::ArgList& /*rArgs*/) {
    NotServed("Invoke");
    return {};
  }
  // The method as the named parent type declares it, on the handle's object; a null handle
  // calls nothing.
  virtual plat::Value InvokeParent(const IHotfixObject* /*rHotfixObj*/, std::string_view /*rParentType*/,
                                   std::string_view /*rMethodName*/, const plat::ArgList& /*rArgs*/) {
    NotServed("InvokeParent");
    return {};
  }
  // The named static method of the named module type, with exactly these arguments.
  virtual plat::Value InvokeStatic(std::string_view /*rTypeName*/, std::string_view /*rMethodName*/,
                                   const plat::ArgList& /*rArgs*/) {
    NotServed("InvokeStatic");
    return {};
  }
  // The interpreter's domain (what the interpreter set-up registers its bridges on); null in
  // reflection mode.
  virtual plat::Value GetAppdomain() {
    NotServed("GetAppdomain");
    return {};
  }

  // What Instantiate<T> by name reads: the framework-side object of a new module object.
  virtual plat::Value InstantiateFrameworkObject(std::string_view /*rTypeName*/, const plat::ArgList& /*rArgs*/) {
    NotServed("Instantiate");
    return {};
  }

 private:
  static void NotServed(const char* op) {
    plat::Console::Error(std::string("IHotFixService.") + op + ": not served by this hot-fix module");
  }
};

}  // namespace Tavorine
