#pragma once
// Errors of the runtime layer; all are std::runtime_error so one catch reports any of them.
#include <stdexcept>

namespace plat {

// A value read as a type it is not.
class InvalidCastError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A method, field, property or constructor that the type does not have (or more than one fits).
class MissingMemberError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A type name nothing is registered under, or a type that cannot be created.
class TypeLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Text that does not parse, or a composite format that is malformed.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A number that does not fit the type it is read as.
class OverflowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InvalidOperationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ArgumentNullError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DuplicateKeyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace plat
