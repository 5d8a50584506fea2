#pragma once
// The default splitter: a 2-byte big-endian payload length, then the payload.
#include "Tavorine/Services/Net/Session/IProtocolResolver.h"

namespace Tavorine {

class BytesProtocolResolver final : public IProtocolResolver {
 public:
  // Every whole frame is cut as soon as its length bytes and payload are in, however short: a
  // server's header-only push (five bytes) followed by silence must not wait for more bytes.
  static constexpr int kHeaderSize = 2;

  std::optional<Packet> PacketProtocolResolve(std::span<const std::uint8_t> segmentBytes,
                                              int& packet_size) override;
  std::optional<std::span<const std::uint8_t>> PacketProtocolView(std::span<const std::uint8_t> segmentBytes,
                                                                  int& packet_size, Packet& scratch) override;
};

}  // namespace Tavorine
