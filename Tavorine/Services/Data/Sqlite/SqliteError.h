#pragma once
#include <stdexcept>
#include <string>

namespace Tavorine {

// An error reported by the database engine, with its result code and message.
class SqliteError : public std::runtime_error {
 public:
  SqliteError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace Tavorine
