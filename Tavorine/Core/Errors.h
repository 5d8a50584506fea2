#pragma once
// Error types the framework raises where callers may want to tell them apart.
#include <stdexcept>

namespace Tavorine {

// Text that does not hold the number or form asked for.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Tavorine
