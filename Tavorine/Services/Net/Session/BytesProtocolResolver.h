#pragma once
// The default splitter: a 2-byte big-endian payload length, then the payload.
#include "Tavorine/Services/Net/Session/IProtocolResolver.h"

namespace Tavorine {

class BytesProtocolResolver final : public IProtocolResolver {
 public:
  // The splitter looks at nothing shorter than this, so a whole frame under 6 bytes waits for
  // further bytes behind it (the server protocol is built around that).
  static constexpr int kMinSegment = 6;
  static constexpr int kHeaderSize = 2;

  std::optional<Packet> PacketProtocolResolve(std::span<const std::uint8_t> segmentBytes,
                                              int& packet_size) override;
  std::optional<std::span<const std::uint8_t>> PacketProtocolView(std::span<const std::uint8_t> segmentBytes,
                                                                  int& packet_size, Packet& scratch) override;
};

}  // namespace Tavorine
