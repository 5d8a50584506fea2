#pragma once
// Failures of the JSON document model, members of the framework's error family.
#include <stdexcept>
#include <string>

#include "Tavorine/Core/Errors.h"

namespace Tavorine {

struct DocumentParseError : detail::ErrorOver<std::runtime_error> {
  DocumentParseError() : ErrorOver("DocumentParseError") {}
};

// A value or view was used after its document was disposed (or the document object was reused).
struct AlreadyDisposedDocumentError : detail::ErrorOver<std::runtime_error> {
  AlreadyDisposedDocumentError() : ErrorOver("AlreadyDisposedDocumentError") {}
};

struct InvalidPointerError : detail::ErrorOver<std::runtime_error> {
  explicit InvalidPointerError(const std::string& pointer) : ErrorOver(pointer) {}
};

struct JsonInvalidOperation : detail::ErrorOver<std::logic_error> {
  using ErrorOver::ErrorOver;
};
struct JsonInvalidCast : detail::ErrorOver<std::logic_error> {
  using ErrorOver::ErrorOver;
};
struct JsonKeyNotFound : detail::ErrorOver<std::out_of_range> {
  using ErrorOver::ErrorOver;
};
struct JsonIndexOutOfRange : detail::ErrorOver<std::out_of_range> {
  using ErrorOver::ErrorOver;
};
struct JsonDuplicateKey : detail::ErrorOver<std::invalid_argument> {
  using ErrorOver::ErrorOver;
};

}  // namespace Tavorine
