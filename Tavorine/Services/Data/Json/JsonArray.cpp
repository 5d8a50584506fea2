/*
 * Captures an array's first element address, element size and count in one native call, then
 * serves elements by address arithmetic as values tied to the same document and generation.
 */
#include "Tavorine/Services/Data/Json/JsonArray.h"

#include <string>

#include "Tavorine/Services/Data/Json/JsonErrors.h"

namespace Tavorine {

JsonArray& JsonArray::SetPrt(const JsonValue& value) {
  value.Check();
  rj_handle first = nullptr;
  std::uint32_t n = 0, es = 0;
  if (!_rapidjson_get_array_iterator(value.ptr(), &first, &n, &es)) throw JsonInvalidOperation("Not Array Type.");
  doc_ = value.doc();
  gen_ = value.generation();
  begin_ = reinterpret_cast<std::uintptr_t>(first);
  elementSize_ = es;
  size_ = n;
  return *this;
}

JsonValue JsonArray::operator[](std::int32_t index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= size_) throw JsonIndexOutOfRange(std::to_string(index));
  return At(static_cast<std::uint32_t>(index));
}

// Element i lies i strides past the first: with 16-byte elements, index 3 is 48 bytes on. The
// range is not checked here; operator[] does that before calling.
JsonValue JsonArray::At(std::uint32_t i) const {
  const std::uint64_t addr = begin_ + static_cast<std::uint64_t>(i) * elementSize_;
  return JsonValue(doc_, gen_, reinterpret_cast<rj_handle>(static_cast<std::uintptr_t>(addr)));
}

void JsonArray::Recycle() noexcept {
  doc_ = nullptr;
  gen_ = 0;
  begin_ = 0;
  elementSize_ = size_ = 0;
}

}  // namespace Tavorine
