#pragma once
#include <stdexcept>
#include <string>

#include "Tavorine/Core/Errors.h"

namespace Tavorine {

// An error reported by the database engine, with its result code and message.
class SqliteError : public detail::ErrorOver<std::runtime_error> {
 public:
  SqliteError(int code, const std::string& message) : ErrorOver(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace Tavorine
