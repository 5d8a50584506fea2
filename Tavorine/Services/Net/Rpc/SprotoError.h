#pragma once
// Failures of the sproto codec and the RPC layer (bad bytes, type mismatches, unknown sessions),
// raised to the caller with a readable message.
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Tavorine::Sproto {

using Bytes = std::vector<std::uint8_t>;

class SprotoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Tavorine::Sproto
