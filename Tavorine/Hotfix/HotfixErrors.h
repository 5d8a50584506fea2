#pragma once
// Errors of the hot-fix host; std::runtime_error like the runtime's own, so one catch reports any.
// Lookups by name raise the runtime's errors (plat::TypeLoadError, plat::MissingMemberError,
// plat::InvalidCastError).
#include <stdexcept>

namespace Tavorine {

// An error raised inside module code; the text carries the module's traceback.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An image refused before any of it ran: unsigned, tampered, or signed by another key.
class ImageRejectedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Bytes that are not a module image, or a native module this host cannot use.
class ModuleLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Tavorine
