#include "Tavorine/Services/Net/Session/BytesProtocolResolver.h"

namespace Tavorine {

std::optional<std::span<const std::uint8_t>> BytesProtocolResolver::PacketProtocolView(std::span<const std::uint8_t> seg,
                                                                                      int& packet_size, Packet&) {
  packet_size = 0;
  if (seg.size() < static_cast<std::size_t>(kHeaderSize)) return std::nullopt;
  const int len = seg[0] * 256 + seg[1];
  packet_size = len + kHeaderSize;
  if (seg.size() < static_cast<std::size_t>(packet_size)) return std::nullopt;
  return seg.subspan(kHeaderSize, static_cast<std::size_t>(len));
}

std::optional<Packet> BytesProtocolResolver::PacketProtocolResolve(std::span<const std::uint8_t> seg,
                                                                   int& packet_size) {
  Packet unused;
  std::optional<std::span<const std::uint8_t>> v = PacketProtocolView(seg, packet_size, unused);
  if (!v) return std::nullopt;
  return Packet(v->begin(), v->end());
}

}  // namespace Tavorine
