#pragma once
// The frame splitter: cuts one packet from the front of the received bytes.
#include <optional>
#include <span>

#include "Tavorine/Services/Net/Session/Packet.h"

namespace Tavorine {

class IProtocolResolver {
 public:
  virtual ~IProtocolResolver() = default;
  // The payload of the frame at the start of segmentBytes, or none while that frame is incomplete.
  // packet_size: the segment bytes the frame occupies. Runs on a socket thread.
  virtual std::optional<Packet> PacketProtocolResolve(std::span<const std::uint8_t> segmentBytes,
                                                      int& packet_size) = 0;
};

}  // namespace Tavorine
