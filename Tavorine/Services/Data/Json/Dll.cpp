/*
 * Turns failed native lookups into exceptions or a plain false, using the type flag each call
 * reports to tell a wrong container type from a missing entry.
 */
#include "Tavorine/Services/Data/Json/Dll.h"

#include "Tavorine/Services/Data/Json/JsonErrors.h"

namespace Tavorine {

bool DLL::TryGet(rj_handle src, const std::string& name, rj_handle& dst) {
  bool isObject = false;
  dst = nullptr;
  if (_rapidjson_get_value_by_object(src, name.c_str(), &isObject, &dst)) return true;
  if (!isObject) throw JsonInvalidOperation("Not Object Type.");
  dst = nullptr;
  return false;
}

rj_handle DLL::Get(rj_handle src, const std::string& name) {
  rj_handle dst = nullptr;
  if (!TryGet(src, name, dst)) throw JsonKeyNotFound(name);
  return dst;
}

rj_handle DLL::Get(rj_handle src, std::uint32_t index) {
  bool isArray = false;
  rj_handle dst = nullptr;
  if (_rapidjson_get_value_by_array(src, index, &isArray, &dst)) return dst;
  // Once src is known to be an array, the failed lookup is reported as a bad index.
  if (!isArray) throw JsonInvalidOperation("Not Array Type.");
  throw JsonIndexOutOfRange(std::to_string(index));
}

}  // namespace Tavorine
