/*
 * Reads one native value through its handle, after asking the owning document whether the
 * generation still matches. Type tests forward to native predicates, conversions go through Read,
 * and member or element access goes through DLL. Values derived from this one carry its document
 * and generation, so they expire together. GetObject and GetArray fill views borrowed from a pool.
 */
#include "Tavorine/Services/Data/Json/JsonValue.h"

#include <cstdlib>
#include <memory>

#include "Tavorine/Services/Data/Json/Dll.h"
#include "Tavorine/Services/Data/Json/Document.h"
#include "Tavorine/Services/Data/Json/JsonArray.h"
#include "Tavorine/Services/Data/Json/JsonErrors.h"
#include "Tavorine/Services/Data/Json/JsonObject.h"

namespace Tavorine {
namespace {

struct CFree {
  void operator()(char* p) const noexcept { std::free(p); }
};

// Shared by the numeric and bool getters: a false result from fn becomes JsonInvalidCast, so the
// zero that `out` starts with is not mistaken for a reading.
template <class T, class Fn>
T Read(rj_handle p, Fn fn, const char* kind) {
  T out{};
  if (!fn(p, &out)) throw JsonInvalidCast(std::string("JSON value is not ") + kind);
  return out;
}

}  // namespace

void JsonValue::Check() const {
  // An empty value has no document to ask, so it is reported like a disposed one.
  if (!doc_) throw AlreadyDisposedDocumentError();
  doc_->CheckDisposed(gen_);
}

// Each expansion defines one predicate that runs Check before the native call, so a stale handle
// is not passed on.
#define TAV_TEST(name, fn)   \
  bool JsonValue::name() const { \
    Check();                 \
    return fn(ptr_);         \
  }
TAV_TEST(IsObject, _rapidjson_is_object)
TAV_TEST(IsArray, _rapidjson_is_array)
TAV_TEST(IsNumber, _rapidjson_is_number)
TAV_TEST(IsInt, _rapidjson_is_int)
TAV_TEST(IsUInt, _rapidjson_is_uint)
TAV_TEST(IsLong, _rapidjson_is_int64)
TAV_TEST(IsULong, _rapidjson_is_uint64)
TAV_TEST(IsFloat, _rapidjson_is_float)
TAV_TEST(IsDouble, _rapidjson_is_double)
TAV_TEST(IsBool, _rapidjson_is_bool)
TAV_TEST(IsString, _rapidjson_is_string)
#undef TAV_TEST

bool JsonValue::IsNull() const {
  // Tested before Check, which would throw for an empty value. The JsonValue() that a failed
  // lookup stores therefore reads as null.
  if (!ptr_) return true;
  Check();
  return _rapidjson_is_null(ptr_);
}

std::int32_t JsonValue::ToInt() const {
  Check();
  return Read<std::int32_t>(ptr_, _rapidjson_get_int, "an int");
}
std::uint32_t JsonValue::ToUInt() const {
  Check();
  return Read<std::uint32_t>(ptr_, _rapidjson_get_uint, "a uint");
}
std::int64_t JsonValue::ToLong() const {
  Check();
  return Read<std::int64_t>(ptr_, _rapidjson_get_int64, "a long");
}
std::uint64_t JsonValue::ToULong() const {
  Check();
  return Read<std::uint64_t>(ptr_, _rapidjson_get_uint64, "a ulong");
}
float JsonValue::ToFloat() const {
  Check();
  return Read<float>(ptr_, _rapidjson_get_float, "a float");
}
double JsonValue::ToDouble() const {
  Check();
  return Read<double>(ptr_, _rapidjson_get_double, "a double");
}
bool JsonValue::ToBool() const {
  Check();
  return Read<bool>(ptr_, _rapidjson_get_bool, "a bool");
}

std::string JsonValue::ToString() const {
  Check();
  char* s = nullptr;
  if (!_rapidjson_get_string(ptr_, &s)) throw JsonInvalidCast("JSON value is not a string");
  // The guard frees the C string after the copy is made, and also if making it throws.
  std::unique_ptr<char, CFree> owned(s);
  return std::string(owned.get());
}

JsonType JsonValue::GetValueType() const {
  Check();
  std::int32_t t = 0;
  if (!_rapidjson_get_type(ptr_, &t)) throw JsonInvalidCast("JSON value has no type");
  return static_cast<JsonType>(t);
}

std::int32_t JsonValue::Size() const {
  Check();
  std::uint32_t n = 0;
  return _rapidjson_get_array_size(ptr_, &n) ? static_cast<std::int32_t>(n) : 0;
}

bool JsonValue::HasMember(const std::string& name) const {
  Check();
  rj_handle h = nullptr;
  // Throws JsonInvalidOperation when this value is no object; false means an object without the
  // member.
  return DLL::TryGet(ptr_, name, h);
}

JsonValue JsonValue::operator[](const std::string& name) const {
  Check();
  return JsonValue(doc_, gen_, DLL::Get(ptr_, name));
}

JsonValue JsonValue::operator[](std::int32_t index) const {
  Check();
  // Refused before the cast, which would turn -1 into 4,294,967,295.
  if (index < 0) throw JsonIndexOutOfRange(std::to_string(index));
  return JsonValue(doc_, gen_, DLL::Get(ptr_, static_cast<std::uint32_t>(index)));
}

Pooled<JsonObject> JsonValue::GetObject() const {
  auto o = Borrow<JsonObject>();
  o->SetPtr(*this);
  return o;
}

Pooled<JsonArray> JsonValue::GetArray() const {
  auto a = Borrow<JsonArray>();
  a->SetPrt(*this);
  return a;
}

bool JsonValue::TryGetValueByPointer(const std::string& pointer, JsonValue& value) const {
  Check();
  bool valid = false;
  rj_handle h = nullptr;
  const bool ok =
      _rapidjson_get_value_by_pointer(ptr_, pointer.c_str(), static_cast<std::uint32_t>(pointer.size()), &valid, &h);
  // The flag separates malformed pointer text, which is an error, from a well-formed pointer that
  // resolves to nothing, which gives false and an empty value.
  if (!valid) throw InvalidPointerError(pointer);
  value = ok ? JsonValue(doc_, gen_, h) : JsonValue();
  return ok;
}

// The condition of ?: is the whole && expression, so the getter runs only after the lookup and the
// kind test succeed. A string found where an int is wanted gives def rather than JsonInvalidCast,
// while malformed pointer text still throws.
#define TAV_BY_POINTER(T, test, get)                                               \
  T JsonValue::GetValueByPointer(const std::string& pointer, T def) const {        \
    JsonValue v;                                                                   \
    return TryGetValueByPointer(pointer, v) && v.test() ? v.get() : def;           \
  }
TAV_BY_POINTER(std::int32_t, IsInt, ToInt)
TAV_BY_POINTER(std::uint32_t, IsUInt, ToUInt)
TAV_BY_POINTER(std::int64_t, IsLong, ToLong)
TAV_BY_POINTER(std::uint64_t, IsULong, ToULong)
TAV_BY_POINTER(float, IsFloat, ToFloat)
TAV_BY_POINTER(double, IsDouble, ToDouble)
TAV_BY_POINTER(bool, IsBool, ToBool)
#undef TAV_BY_POINTER

std::string JsonValue::GetValueByPointer(const std::string& pointer, const std::string& def) const {
  JsonValue v;
  // No conversion takes place: a number at the pointer gives def, not its digits.
  return TryGetValueByPointer(pointer, v) && v.IsString() ? v.ToString() : def;
}

}  // namespace Tavorine
