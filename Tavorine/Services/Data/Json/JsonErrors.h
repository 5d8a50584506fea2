#pragma once
// Failures of the JSON document model.
#include <stdexcept>
#include <string>

namespace Tavorine {

struct DocumentParseError : std::runtime_error {
  DocumentParseError() : std::runtime_error("DocumentParseError") {}
};

// A value or view was used after its document was disposed (or the document object was reused).
struct AlreadyDisposedDocumentError : std::runtime_error {
  AlreadyDisposedDocumentError() : std::runtime_error("AlreadyDisposedDocumentError") {}
};

struct InvalidPointerError : std::runtime_error {
  explicit InvalidPointerError(const std::string& pointer) : std::runtime_error(pointer) {}
};

struct JsonInvalidOperation : std::logic_error {
  using std::logic_error::logic_error;
};
struct JsonInvalidCast : std::logic_error {
  using std::logic_error::logic_error;
};
struct JsonKeyNotFound : std::out_of_range {
  using std::out_of_range::out_of_range;
};
struct JsonIndexOutOfRange : std::out_of_range {
  using std::out_of_range::out_of_range;
};
struct JsonDuplicateKey : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

}  // namespace Tavorine
