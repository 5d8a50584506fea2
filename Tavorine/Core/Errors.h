#pragma once
// The framework's error family. Every error the framework raises at its edges derives from
// Tavorine::Error, so a caller can catch the family once; each also derives from the standard
// type it stands for (std::invalid_argument, std::system_error, ...), so a caller that catches
// that type, or std::exception, keeps working.
#include <stdexcept>
#include <system_error>

namespace Tavorine {

// The family's common face. Not a std::exception itself: each member has exactly one of those,
// through its standard type, so `catch (const std::exception&)` stays unambiguous.
class Error {
 public:
  virtual ~Error() = default;
  virtual const char* what() const noexcept = 0;
};

namespace detail {

// A member of the family over the standard type `Std`, with Std's constructors.
template <class Std>
class ErrorOver : public Std, public Error {
 public:
  using Std::Std;
  const char* what() const noexcept override { return Std::what(); }
};

}  // namespace detail

// Text that does not hold the number or form asked for.
class FormatError : public detail::ErrorOver<std::runtime_error> {
 public:
  using ErrorOver::ErrorOver;
};

// An argument or setting the caller passed that cannot be used as it is.
class ArgumentError : public detail::ErrorOver<std::invalid_argument> {
 public:
  using ErrorOver::ErrorOver;
};

// A name or position that holds nothing.
class LookupError : public detail::ErrorOver<std::out_of_range> {
 public:
  using ErrorOver::ErrorOver;
};

// A file that cannot be read or written; code() is the system's reason.
class FileError : public detail::ErrorOver<std::system_error> {
 public:
  using ErrorOver::ErrorOver;
};

// Content (configuration files, tables, curves) that cannot be read or written as it stands.
class ContentError : public detail::ErrorOver<std::runtime_error> {
 public:
  using ErrorOver::ErrorOver;
};

// A cipher, digest or random source that failed, or data that fails its integrity check.
class CryptoError : public detail::ErrorOver<std::runtime_error> {
 public:
  using ErrorOver::ErrorOver;
};

// A store (preferences, a database) that did not keep what was written.
class StoreError : public detail::ErrorOver<std::runtime_error> {
 public:
  using ErrorOver::ErrorOver;
};

// A platform facility this host does not have (an Android runtime, a device service).
class UnavailableError : public detail::ErrorOver<std::runtime_error> {
 public:
  using ErrorOver::ErrorOver;
};

}  // namespace Tavorine
