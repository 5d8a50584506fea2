#pragma once
// The key a module is registered and found under: the full name of its type in the runtime type
// registry ("Tavorine.IAssetService"), so a service is keyed by its interface.
#include <string>

#include "Platform/Runtime/TypeOf.h"

namespace Tavorine {

template <class T>
const std::string& ModuleKey() {
  return plat::TypeOf<T>().FullName();
}

}  // namespace Tavorine
