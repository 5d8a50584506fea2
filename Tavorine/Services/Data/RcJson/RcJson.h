#pragma once
// JSON text into a value of a described type: records (public instance fields by name, in
// depth), lists, arrays, maps, numbers and texts. A one-way reader over the native documents.
#include <string>

#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/Value.h"
#include "Tavorine/Services/Data/Json/JsonValue.h"
#include "Tavorine/Services/Data/Records/Records.h"

namespace Tavorine {

class rcjson {
  PLAT_STATIC_TYPE(rcjson, "Tavorine.rcjson")

 public:
  // By name: ToObject(jsondata, value_type), the game-rules module's own record types included.
  static void Reflect(plat::TypeBuilder<rcjson>& t);

  // DocumentParseError when `jsondata` is not JSON; any other failure of a member passes through.
  static plat::Value ToObject(const std::string& jsondata, const plat::Type& value_type,
                              const Instantiator& make = DefaultInstantiate);
  static plat::Value ReadValue(const plat::Type& inst_type, const JsonValue& vread,
                               const Instantiator& make = DefaultInstantiate);
  // Element type of a list or array type; null for anything else. Cached per type.
  static const plat::Type* getEMType(const plat::Type& inst_type);
};

}  // namespace Tavorine
