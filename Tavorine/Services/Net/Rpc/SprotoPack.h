#pragma once
// Sproto zero-packing: the input, padded with zeros to whole 8-byte groups, becomes per group a
// bit mask of its non-zero bytes followed by those bytes; runs of dense groups are copied raw
// after 0xff and a group count. The packer makes the same choices as the reference packer, so
// both sides produce identical bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Tavorine/Services/Net/Rpc/SprotoError.h"

namespace Tavorine::Sproto {

class SprotoPack {
 public:
  static Bytes Pack(std::span<const std::uint8_t> data);
  // Throws SprotoError when the packed bytes are truncated. The result is a whole number of
  // 8-byte groups (the padding comes back as zeros).
  static Bytes Unpack(std::span<const std::uint8_t> data);

  // Forms that write into a buffer the caller reuses (it is overwritten, not appended to).
  static void Pack(std::span<const std::uint8_t> data, Bytes& out);
  static void Unpack(std::span<const std::uint8_t> data, Bytes& out);
};

}  // namespace Tavorine::Sproto
