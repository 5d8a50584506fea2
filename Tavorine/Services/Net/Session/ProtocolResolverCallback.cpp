/*
 * Adapts a stored callable to the splitter interface, turning its result into a packet and a frame
 * size.
 */
#include "Tavorine/Services/Net/Session/ProtocolResolverCallback.h"

namespace Tavorine {

std::optional<Packet> ProtocolResolverCallback::PacketProtocolResolve(std::span<const std::uint8_t> seg,
                                                                      int& packetSize) {
  // Set first, so both early returns report 0 bytes used.
  packetSize = 0;
  if (!callback) return std::nullopt;
  std::optional<NetPackInfo> info = callback(seg);
  if (!info) return std::nullopt;
  packetSize = info->packet_size;
  return std::move(info->content);
}

}  // namespace Tavorine
