/*
 * Parses JSON into heap-allocated RapidJSON documents and answers queries on them through plain C
 * calls. A document is made by one of three parse functions, owned by the caller as a handle, and
 * freed by the delete call; lookups hand out pointers into it, which need no freeing. Failure is
 * reported by returning false, and the code that parses or allocates through C++ catches
 * exceptions so that none crosses the C boundary.
 */
#include "Tavorine/Services/Data/NativeJson/NativeJson.h"

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>

#include "Platform/Base/JsonParse.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

using Value = rapidjson::Value;
using Doc = rapidjson::Document;

// Trailing commas: structure cells written by the workbook pipeline may end in one.
constexpr unsigned kFlags = rapidjson::kParseTrailingCommasFlag;

// A document handle passes here as its root value: Document derives from Value alone, and the cast
// relies on both having the same address.
Value* V(rj_handle h) { return static_cast<Value*>(h); }

// Numbers are converted by the shared parser, not by RapidJSON's full-precision path.
bool Parse(Doc& d, std::string_view text) { return plat::ParseJson<kFlags>(d, text).ok; }

// Ownership moves to the caller only after a successful parse; otherwise the unique_ptr deletes
// the half-built document on return.
bool Keep(std::unique_ptr<Doc> d, bool parsed, rj_handle* out) {
  if (!parsed) return false;
  *out = d.release();
  return true;
}

// The parser stops at a NUL byte as if the input ended there; a NUL is never valid JSON text, so
// refusing it keeps "{}<NUL>junk" from passing as "{}".
bool HasNul(const char* p, std::size_t n) { return n && std::memchr(p, 0, n) != nullptr; }

// The handle is nulled before parsing, so a failed parse or an exception leaves null there and not
// a stale pointer.
template <class Fn>
bool NewDoc(rj_handle* out, Fn parse) {
  if (!out) return false;
  *out = nullptr;
  try {
    auto d = std::make_unique<Doc>();
    const bool parsed = parse(*d);
    return Keep(std::move(d), parsed, out);
  } catch (...) {
    return false;
  }
}

// Copies by length, so a NUL inside a JSON string is kept, though a caller that reads up to the
// first NUL sees a shorter text. "ab" takes 3 bytes with its terminator. Null when malloc fails.
char* Dup(const char* s, std::size_t n) {
  auto* p = static_cast<char*>(std::malloc(n + 1));
  if (!p) return nullptr;
  std::memcpy(p, s, n);
  p[n] = '\0';
  return p;
}

bool ReadWhole(const char* path, std::string& bytes) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  // fread returns 0 both at the end of the file and on an error; ferror tells them apart, and must
  // be asked before fclose.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

extern "C" {

bool _rapidjson_new_document_from_memory_bytes(const uint8_t* bytes, uint32_t length, rj_handle* doc) {
  // Null bytes with length 0 are let through and parsed as empty text.
  if (!bytes && length) return false;
  if (bytes && HasNul(reinterpret_cast<const char*>(bytes), length)) return false;
  return NewDoc(doc, [&](Doc& d) {
    return Parse(d, {bytes ? reinterpret_cast<const char*>(bytes) : "", length});
  });
}

// The text ends at its first NUL when it becomes a string_view, so no separate NUL check is needed
// here.
bool _rapidjson_new_document_from_memory_string(const char* text, rj_handle* doc) {
  if (!text) return false;
  return NewDoc(doc, [&](Doc& d) { return Parse(d, text); });
}

bool _rapidjson_new_document_from_file(const char* path, rj_handle* doc) {
  if (!path || !doc) return false;
  *doc = nullptr;
  std::string bytes;
  // Reading can run out of memory before NewDoc's own handler is in place, hence this second try
  // block.
  try {
    if (!ReadWhole(path, bytes) || HasNul(bytes.data(), bytes.size())) return false;
  } catch (...) {
    return false;
  }
  return NewDoc(doc, [&](Doc& d) { return Parse(d, bytes); });
}

// Takes a document handle only: a value handle from a lookup points inside a document and must not
// be deleted. Clearing the caller's handle makes a second call with it do nothing.
void _rapidjson_delete_document(rj_handle* doc) {
  if (!doc || !*doc) return;
  std::unique_ptr<Doc> d(static_cast<Doc*>(*doc));
  *doc = nullptr;
}

// isObject is set even on failure, so a caller can tell "not an object" from "no such member".
bool _rapidjson_get_value_by_object(rj_handle v, const char* name, bool* isObject, rj_handle* out) {
  const bool obj = v && V(v)->IsObject();
  if (isObject) *isObject = obj;
  if (out) *out = nullptr;
  if (!obj || !name || !out) return false;
  auto it = V(v)->FindMember(name);
  if (it == V(v)->MemberEnd()) return false;
  *out = &it->value;
  return true;
}

bool _rapidjson_get_value_by_array(rj_handle v, uint32_t index, bool* isArray, rj_handle* out) {
  const bool arr = v && V(v)->IsArray();
  if (isArray) *isArray = arr;
  if (out) *out = nullptr;
  if (!arr || !out || index >= V(v)->Size()) return false;
  *out = &(*V(v))[index];
  return true;
}

bool _rapidjson_get_key_value_by_object(rj_handle v, const char* name, rj_handle* out) {
  bool isObject = false;
  return _rapidjson_get_value_by_object(v, name, &isObject, out);
}

bool _rapidjson_get_object_member_count(rj_handle v, uint32_t* count) {
  if (!v || !count || !V(v)->IsObject()) return false;
  *count = V(v)->MemberCount();
  return true;
}

bool _rapidjson_get_key_value_pair_by_object_index(rj_handle v, uint32_t index, char** name, rj_handle* out) {
  if (!v || !name || !out || !V(v)->IsObject() || index >= V(v)->MemberCount()) return false;
  // The name is a copy that the caller frees, while the value still belongs to the document.
  // Copying first means a failed allocation leaves both outputs untouched.
  auto it = V(v)->MemberBegin() + index;
  char* n = Dup(it->name.GetString(), it->name.GetStringLength());
  if (!n) return false;
  *name = n;
  *out = &it->value;
  return true;
}

// Lets the caller walk the elements without a call for each: element i is at first + i *
// elementSize. With a count of 0, first must not be read.
bool _rapidjson_get_array_iterator(rj_handle v, rj_handle* first, uint32_t* count, uint32_t* elementSize) {
  if (!v || !first || !count || !elementSize || !V(v)->IsArray()) return false;
  *first = V(v)->Begin();
  *count = V(v)->Size();
  *elementSize = static_cast<uint32_t>(sizeof(Value));
  return true;
}

bool _rapidjson_get_array_size(rj_handle v, uint32_t* count) {
  if (!v || !count || !V(v)->IsArray()) return false;
  *count = V(v)->Size();
  return true;
}

// The kind test comes first because RapidJSON's getters assert on a mismatch. A number stored as
// the integer 5 passes the four integer tests but neither IsFloat nor IsDouble, so the caller has
// to pick the getter by kind.
#define TAV_GETTER(fn, T, test, get)        \
  bool fn(rj_handle v, T* out) {            \
    if (!v || !out || !V(v)->test()) return false; \
    *out = V(v)->get();                     \
    return true;                            \
  }
TAV_GETTER(_rapidjson_get_int, int32_t, IsInt, GetInt)
TAV_GETTER(_rapidjson_get_uint, uint32_t, IsUint, GetUint)
TAV_GETTER(_rapidjson_get_int64, int64_t, IsInt64, GetInt64)
TAV_GETTER(_rapidjson_get_uint64, uint64_t, IsUint64, GetUint64)
TAV_GETTER(_rapidjson_get_float, float, IsFloat, GetFloat)
TAV_GETTER(_rapidjson_get_double, double, IsDouble, GetDouble)
TAV_GETTER(_rapidjson_get_bool, bool, IsBool, GetBool)
#undef TAV_GETTER

bool _rapidjson_get_string(rj_handle v, char** out) {
  if (!v || !out || !V(v)->IsString()) return false;
  char* s = Dup(V(v)->GetString(), V(v)->GetStringLength());
  if (!s) return false;
  *out = s;
  return true;
}

// The number is RapidJSON's own Type value, in which false and true are two kinds and all numbers
// are one.
bool _rapidjson_get_type(rj_handle v, int32_t* type) {
  if (!v || !type) return false;
  *type = static_cast<int32_t>(V(v)->GetType());
  return true;
}

bool _rapidjson_get_value_by_pointer(rj_handle v, const char* pointer, uint32_t length, bool* isValid,
                                     rj_handle* out) {
  if (isValid) *isValid = false;
  if (out) *out = nullptr;
  if (!v || !pointer || !out) return false;
  // For {"a":[7]}, "/a/0" yields the handle of 7; "/b" returns false with isValid true, as it is
  // well formed but finds nothing; "a" returns false with isValid false, as a pointer must start
  // with a slash.
  try {
    rapidjson::Pointer p(pointer, length);
    if (!p.IsValid()) return false;
    if (isValid) *isValid = true;
    Value* r = p.Get(*V(v));
    if (!r) return false;
    *out = r;
    return true;
  } catch (...) {
    return false;
  }
}

// A null handle answers false to every test, IsNull included.
#define TAV_TEST(fn, test) \
  bool fn(rj_handle v) { return v && V(v)->test(); }
TAV_TEST(_rapidjson_is_array, IsArray)
TAV_TEST(_rapidjson_is_object, IsObject)
TAV_TEST(_rapidjson_is_number, IsNumber)
TAV_TEST(_rapidjson_is_int, IsInt)
TAV_TEST(_rapidjson_is_uint, IsUint)
TAV_TEST(_rapidjson_is_int64, IsInt64)
TAV_TEST(_rapidjson_is_uint64, IsUint64)
TAV_TEST(_rapidjson_is_float, IsFloat)
TAV_TEST(_rapidjson_is_double, IsDouble)
TAV_TEST(_rapidjson_is_string, IsString)
TAV_TEST(_rapidjson_is_bool, IsBool)
TAV_TEST(_rapidjson_is_null, IsNull)
#undef TAV_TEST

}  // extern "C"
