#pragma once
// The default splitter: a 2-byte big-endian payload length, then the payload.
#include "Tavorine/Services/Net/Session/IProtocolResolver.h"

namespace Tavorine {

class BytesProtocolResolver final : public IProtocolResolver {
 public:
  // Every whole frame is cut as soon as its length bytes and payload are in, however short: a
  // server's header-only push (five bytes) followed by silence must not wait for more bytes.
  static constexpr int kHeaderSize = 2;

  // The cut itself, for callers that know the splitter's type: the payload, or none (with
  // packet_size the whole frame's bytes once the header is in, else 0).
  static std::optional<std::span<const std::uint8_t>> Cut(std::span<const std::uint8_t> seg, int& packet_size) {
    packet_size = 0;
    if (seg.size() < static_cast<std::size_t>(kHeaderSize)) return std::nullopt;
    const int len = seg[0] * 256 + seg[1];
    packet_size = len + kHeaderSize;
    if (seg.size() < static_cast<std::size_t>(packet_size)) return std::nullopt;
    return seg.subspan(kHeaderSize, static_cast<std::size_t>(len));
  }

  std::optional<Packet> PacketProtocolResolve(std::span<const std::uint8_t> segmentBytes,
                                              int& packet_size) override;
  std::optional<std::span<const std::uint8_t>> PacketProtocolView(std::span<const std::uint8_t> segmentBytes,
                                                                  int& packet_size, Packet& scratch) override;
};

}  // namespace Tavorine
