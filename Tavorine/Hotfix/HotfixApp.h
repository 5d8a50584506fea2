#pragma once
// The host of the game-rules module: loads its image and creates and calls the module's objects
// by type name and method name. Two hosts implement it: HotfixApp_Interpreter (Lua) and
// HotfixApp_Reflect (a native module reached through the type registry). Main thread only.
//
// A method is found by its name and its number of parameters (the argument list's length; 0 for
// an absent list). Errors raised inside module code pass to the caller; the hosts catch nothing.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "Platform/Base/Lifetime.h"
#include "Platform/Runtime/Value.h"
#include "Tavorine/Hotfix/IHotfixObject.h"

namespace Tavorine {

// Null stays null; an object that is not a T is an InvalidCastError.
template <class T>
std::shared_ptr<T> AsFrameworkType(const plat::Value& v) {
  return v.Cast<std::shared_ptr<T>>();
}

class HotfixApp {
 public:
  virtual ~HotfixApp() = default;

  // Checks `rSignature` (the image's detached signature) before anything of the image runs:
  // ImageRejectedError when it fails. Symbols are optional.
  virtual void Load(std::span<const std::uint8_t> rDLLBytes, std::span<const std::uint8_t> rSignature,
                    const plat::Bytes* rPDBBytes = nullptr) = 0;

  // A handle on a new object of the named module type, built by the constructor whose parameter
  // count is the list's length. Null before Load.
  virtual std::shared_ptr<IHotfixObject> Instantiate(std::string_view rTypeName, const plat::ArgList& rArgs) = 0;
  // The same creation, as the framework type T (for a module class with a framework base, the
  // framework-side object that stands for it). Null before Load.
  template <class T>
  std::shared_ptr<T> Instantiate(std::string_view rTypeName, const plat::ArgList& rArgs) {
    return AsFrameworkType<T>(InstantiateFrameworkObject(rTypeName, rArgs));
  }
  // Creation by descriptor with the parameterless constructor.
  virtual plat::Value Instantiate(const plat::Type& type) = 0;

  virtual plat::Value Invoke(const IHotfixObject* rHotfixObj, std::string_view rMethodName,
                             const plat::ArgList& rArgs) = 0;
  virtual void InvokeNoResult(const IHotfixObject* rHotfixObj, std::string_view rMethodName,
                              const plat::ArgList& rArgs) {
    Invoke(rHotfixObj, rMethodName, rArgs);
  }
  // The method as the named parent type declares it, run on the handle's object.
  virtual plat::Value InvokeParent(const IHotfixObject* rHotfixObj, std::string_view rParentType,
                                   std::string_view rMethodName, const plat::ArgList& rArgs) = 0;
  virtual plat::Value InvokeStatic(std::string_view rTypeName, std::string_view rMethodName,
                                   const plat::ArgList& rArgs) = 0;

  // The module's types in its own order; empty before Load.
  virtual std::vector<const plat::Type*> GetTypes() = 0;
  virtual void printMemory() = 0;
  virtual void Close() = 0;
  // The interpreter's domain (interpreter host, after Load); null otherwise.
  virtual plat::Value GetAppDomain() = 0;

  // What Instantiate<T> reads: the framework-side object made by name; null before Load.
  virtual plat::Value InstantiateFrameworkObject(std::string_view rTypeName, const plat::ArgList& rArgs) = 0;

  // A handle that tests empty once this host is gone.
  plat::Weak<HotfixApp> WeakSelf() { return {this, life_.Token()}; }

 private:
  plat::Lifetime life_;
};

}  // namespace Tavorine
