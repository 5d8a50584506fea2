/*
 * Parses JSON through the native library and hands each document over in a pooled object that owns
 * it. A successful parse ends in Take, which borrows the object and attaches the handle; Recycle
 * later deletes the native document. The generation goes up at both points, which is how
 * CheckDisposed recognises values from an earlier parse.
 */
#include "Tavorine/Services/Data/Json/Document.h"

#include <limits>

#include "Tavorine/Services/Data/Json/JsonErrors.h"

namespace Tavorine {
namespace {

Document::Ptr Take(rj_handle h) {
  auto d = Borrow<Document>();
  d->SetPtr(h);
  return d;
}

}  // namespace

Document::Ptr Document::Parse(std::span<const std::uint8_t> bytes) {
  rj_handle h = nullptr;
  // The native length is 32 bits; without this test the cast would shorten a larger size.
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max() ||
      !_rapidjson_new_document_from_memory_bytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &h))
    throw DocumentParseError();
  return Take(h);
}

Document::Ptr Document::Parse(const std::string& text) {
  rj_handle h = nullptr;
  // A raw NUL is never valid JSON; refusing it keeps the NUL-terminated call from reading a prefix.
  if (text.find('\0') != std::string::npos || !_rapidjson_new_document_from_memory_string(text.c_str(), &h))
    throw DocumentParseError();
  return Take(h);
}

Document::Ptr Document::ParseFromFile(const std::string& filepath) {
  rj_handle h = nullptr;
  if (!_rapidjson_new_document_from_file(filepath.c_str(), &h)) throw DocumentParseError();
  return Take(h);
}

Document::~Document() { Recycle(); }

Document& Document::SetPtr(rj_handle ptr) {
  // Any document still held is deleted first, since overwriting ptr_ would leak it.
  Recycle();
  ptr_ = ptr;
  ++gen_;
  return *this;
}

void Document::CheckDisposed(std::uint32_t gen) const {
  if (!ptr_ || gen != gen_) throw AlreadyDisposedDocumentError();
}

void Document::Recycle() noexcept {
  if (!ptr_) return;
  _rapidjson_delete_document(&ptr_);
  ++gen_;
}

}  // namespace Tavorine
