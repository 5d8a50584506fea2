#pragma once
// The shape of a frame splitter the game-rules module supplies to a network client.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "Tavorine/Core/Types/Packet.h"

namespace Tavorine {

// Member names as the module reads them.
struct NetPackInfo {
  NetPackInfo() = default;
  NetPackInfo(std::int32_t size, std::optional<Packet> c) : packet_size(size), content(std::move(c)) {}
  std::int32_t packet_size = 0;    // segment bytes the packet occupies, header included
  std::optional<Packet> content;   // the payload; none while no whole packet is there
};

// Called on a socket thread with the received bytes not yet split.
using ProtocolResolverDelegate = std::function<std::optional<NetPackInfo>(std::span<const std::uint8_t> segment)>;

}  // namespace Tavorine
