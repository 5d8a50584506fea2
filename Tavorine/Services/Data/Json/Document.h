#pragma once
// One parsed native document. Borrowed from a pool; releasing the handle deletes the native
// document and returns the object. Every release advances the generation, so values taken
// from an earlier parse are refused even after the object is reused.
#include <cstdint>
#include <span>
#include <string>

#include "Tavorine/Services/Data/Json/JsonValue.h"
#include "Tavorine/Services/Data/Json/PoolJson.h"
#include "Tavorine/Services/Data/NativeJson/NativeJson.h"

namespace Tavorine {

class Document {
 public:
  using Ptr = Pooled<Document>;

  // Each raises DocumentParseError when the input is not JSON (or the file cannot be read).
  static Ptr Parse(std::span<const std::uint8_t> bytes);
  static Ptr Parse(const std::string& text);
  static Ptr ParseFromFile(const std::string& filepath);

  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document();

  // Takes ownership of a native document handle.
  Document& SetPtr(rj_handle ptr);
  rj_handle ptr() const { return ptr_; }
  std::uint32_t generation() const { return gen_; }
  JsonValue Root() const { return JsonValue(this, gen_, ptr_); }

  // AlreadyDisposedDocumentError unless a value of generation `gen` may still be read.
  void CheckDisposed(std::uint32_t gen) const;
  void CheckDisposed() const { CheckDisposed(gen_); }

  // Pool hook: drops the native document.
  void Recycle() noexcept;

 private:
  rj_handle ptr_ = nullptr;
  std::uint32_t gen_ = 0;
};

}  // namespace Tavorine
