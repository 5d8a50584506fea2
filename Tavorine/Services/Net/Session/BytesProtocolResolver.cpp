#include "Tavorine/Services/Net/Session/BytesProtocolResolver.h"

namespace Tavorine {

std::optional<Packet> BytesProtocolResolver::PacketProtocolResolve(std::span<const std::uint8_t> seg,
                                                                   int& packet_size) {
  packet_size = 0;
  if (seg.size() < static_cast<std::size_t>(kMinSegment)) return std::nullopt;
  const int len = seg[0] * 256 + seg[1];
  packet_size = len + kHeaderSize;
  if (seg.size() < static_cast<std::size_t>(packet_size)) return std::nullopt;
  return Packet(seg.begin() + kHeaderSize, seg.begin() + packet_size);
}

}  // namespace Tavorine
