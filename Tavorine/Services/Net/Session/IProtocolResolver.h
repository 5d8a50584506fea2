#pragma once
// The frame splitter: cuts one packet from the front of the received bytes.
#include <cstdint>
#include <optional>
#include <span>

#include "Tavorine/Core/Types/Packet.h"

namespace Tavorine {

class IProtocolResolver {
 public:
  virtual ~IProtocolResolver() = default;
  // The payload of the frame at the start of segmentBytes, or none while that frame is incomplete.
  // packet_size: the segment bytes the frame occupies. Runs on a socket thread.
  virtual std::optional<Packet> PacketProtocolResolve(std::span<const std::uint8_t> segmentBytes,
                                                      int& packet_size) = 0;

  // The same cut without making a packet where the splitter can: the payload as a view into
  // segmentBytes. Splitters that only make packets leave the default, which moves the packet into
  // `scratch` and returns a view of it.
  virtual std::optional<std::span<const std::uint8_t>> PacketProtocolView(std::span<const std::uint8_t> segmentBytes,
                                                                          int& packet_size, Packet& scratch) {
    std::optional<Packet> p = PacketProtocolResolve(segmentBytes, packet_size);
    if (!p) return std::nullopt;
    scratch = std::move(*p);
    return std::span<const std::uint8_t>(scratch);
  }
};

}  // namespace Tavorine
