#pragma once
// The handle through which the client holds one object of the game-rules module.
#include <string>
#include <string_view>

#include "Platform/Runtime/Value.h"

namespace Tavorine {

class IHotfixObject {
 public:
  virtual ~IHotfixObject() = default;
  // The type name the object was created by.
  virtual const std::string& TypeName() const = 0;
  // The object; null when the host created none.
  virtual const plat::Value& Object() const = 0;
  virtual plat::Value Invoke(std::string_view rMethodName, const plat::ArgList& rArgs) = 0;
  // Invoke for callers that ignore the result (the per-frame calls): no result is converted.
  virtual void InvokeNoResult(std::string_view rMethodName, const plat::ArgList& rArgs) { Invoke(rMethodName, rArgs); }
  virtual plat::Value InvokeParent(std::string_view rParentType, std::string_view rMethodName,
                                   const plat::ArgList& rArgs) = 0;
  // Needs no object: the static method of the handle's type.
  virtual plat::Value InvokeStatic(std::string_view rMethodName, const plat::ArgList& rArgs) = 0;
};

}  // namespace Tavorine
