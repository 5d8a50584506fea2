/*
 * Exposes the inline Cut through the resolver interface, either as a view into the caller's
 * segment or as an owned copy.
 */
#include "Tavorine/Services/Net/Session/BytesProtocolResolver.h"

namespace Tavorine {

std::optional<std::span<const std::uint8_t>> BytesProtocolResolver::PacketProtocolView(std::span<const std::uint8_t> seg,
                                                                                      int& packet_size, Packet&) {
  return Cut(seg, packet_size);
}

std::optional<Packet> BytesProtocolResolver::PacketProtocolResolve(std::span<const std::uint8_t> seg,
                                                                   int& packet_size) {
  Packet unused;
  std::optional<std::span<const std::uint8_t>> v = PacketProtocolView(seg, packet_size, unused);
  // A zero-length frame is not a missing one: bytes 00 00 give an empty Packet and packet_size 2.
  if (!v) return std::nullopt;
  return Packet(v->begin(), v->end());
}

}  // namespace Tavorine
