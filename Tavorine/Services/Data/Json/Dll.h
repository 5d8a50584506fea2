#pragma once
// Member and element lookups over the native function set, with the failures the wrappers raise.
#include <cstdint>
#include <string>

#include "Tavorine/Services/Data/NativeJson/NativeJson.h"

namespace Tavorine {

struct DLL {
  static constexpr const char* LIBNAME = "rapidjson";

  // False with an empty handle when the object lacks the member; JsonInvalidOperation when src is no object.
  static bool TryGet(rj_handle src, const std::string& name, rj_handle& dst);
  // As TryGet, but a missing member is JsonKeyNotFound.
  static rj_handle Get(rj_handle src, const std::string& name);
  // JsonIndexOutOfRange past the end; JsonInvalidOperation when src is no array.
  static rj_handle Get(rj_handle src, std::uint32_t index);
};

}  // namespace Tavorine
