#pragma once
// A handle on one value inside a native document. Valid until its document is released; every
// read checks the document first (AlreadyDisposedDocumentError), except IsNull of an empty handle.
#include <cstdint>
#include <string>

#include "Tavorine/Services/Data/Json/PoolJson.h"
#include "Tavorine/Services/Data/NativeJson/NativeJson.h"

namespace Tavorine {

class Document;
class JsonObject;
class JsonArray;

enum class JsonType : std::int32_t { Null = 0, False = 1, True = 2, Object = 3, Array = 4, String = 5, Number = 6 };

class JsonValue {
 public:
  JsonValue() = default;
  JsonValue(const Document* doc, std::uint32_t gen, rj_handle ptr) : doc_(doc), gen_(gen), ptr_(ptr) {}

  const Document* doc() const { return doc_; }
  rj_handle ptr() const { return ptr_; }

  bool IsObject() const;
  bool IsArray() const;
  bool IsNumber() const;
  bool IsInt() const;
  bool IsUInt() const;
  bool IsLong() const;
  bool IsULong() const;
  bool IsFloat() const;
  bool IsDouble() const;
  bool IsBool() const;
  bool IsString() const;
  bool IsNull() const;

  // JsonInvalidCast when the value is not of the kind.
  std::int32_t ToInt() const;
  std::uint32_t ToUInt() const;
  std::int64_t ToLong() const;
  std::uint64_t ToULong() const;
  float ToFloat() const;
  double ToDouble() const;
  bool ToBool() const;
  std::string ToString() const;

  explicit operator std::int32_t() const { return ToInt(); }
  explicit operator std::uint32_t() const { return ToUInt(); }
  explicit operator std::int64_t() const { return ToLong(); }
  explicit operator std::uint64_t() const { return ToULong(); }
  explicit operator float() const { return ToFloat(); }
  explicit operator double() const { return ToDouble(); }
  explicit operator bool() const { return ToBool(); }
  explicit operator std::string() const { return ToString(); }

  JsonType GetValueType() const;
  // Element count of an array; 0 for any other value.
  std::int32_t Size() const;
  bool HasMember(const std::string& name) const;
  JsonValue operator[](const std::string& name) const;
  JsonValue operator[](std::int32_t index) const;

  // Views borrowed from their pools; releasing the handle returns them.
  Pooled<JsonObject> GetObject() const;
  // Only the members whose names are keys of `map`, in the map's order.
  template <class Map>
  Pooled<JsonObject> GetObject(const Map& map) const;
  Pooled<JsonArray> GetArray() const;

  // InvalidPointerError when the pointer text is not a JSON Pointer.
  bool TryGetValueByPointer(const std::string& pointer, JsonValue& value) const;
  // The value when the pointer resolves to a value of the default's kind, else the default.
  std::int32_t GetValueByPointer(const std::string& pointer, std::int32_t def) const;
  std::uint32_t GetValueByPointer(const std::string& pointer, std::uint32_t def) const;
  std::int64_t GetValueByPointer(const std::string& pointer, std::int64_t def) const;
  std::uint64_t GetValueByPointer(const std::string& pointer, std::uint64_t def) const;
  float GetValueByPointer(const std::string& pointer, float def) const;
  double GetValueByPointer(const std::string& pointer, double def) const;
  bool GetValueByPointer(const std::string& pointer, bool def) const;
  std::string GetValueByPointer(const std::string& pointer, const std::string& def) const;
  std::string GetValueByPointer(const std::string& pointer, const char* def) const {
    return GetValueByPointer(pointer, std::string(def));
  }

  // AlreadyDisposedDocumentError when the document is gone.
  void Check() const;
  std::uint32_t generation() const { return gen_; }

 private:
  const Document* doc_ = nullptr;
  std::uint32_t gen_ = 0;
  rj_handle ptr_ = nullptr;
};

}  // namespace Tavorine
