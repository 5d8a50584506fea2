#pragma once
// A splitter supplied by the game-rules module.
#include <cstdint>
#include <functional>
#include <optional>

#include "Tavorine/Services/Net/Session/IProtocolResolver.h"

namespace Tavorine {

struct NetPackInfo {
  NetPackInfo() = default;
  NetPackInfo(std::int32_t size, std::optional<Packet> c) : packet_size(size), content(std::move(c)) {}
  std::int32_t packet_size = 0;    // segment bytes the packet occupies, header included
  std::optional<Packet> content;   // the payload; none while no whole packet is there
};

// Called on a socket thread with the received bytes not yet split.
using ProtocolResolverDelegate = std::function<std::optional<NetPackInfo>(std::span<const std::uint8_t> segment)>;

class ProtocolResolverCallback final : public IProtocolResolver {
 public:
  explicit ProtocolResolverCallback(ProtocolResolverDelegate protocolResolver) : callback(std::move(protocolResolver)) {}

  std::optional<Packet> PacketProtocolResolve(std::span<const std::uint8_t> segmentBytes, int& packetSize) override;

  ProtocolResolverDelegate callback;
};

}  // namespace Tavorine
