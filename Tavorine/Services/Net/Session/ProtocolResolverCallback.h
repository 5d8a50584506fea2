/*
 * Wraps a callable as a frame splitter. It keeps the default PacketProtocolView, so viewing a
 * frame still makes a packet first.
 */
#pragma once
// A splitter supplied by the game-rules module.
#include <cstdint>
#include <functional>
#include <optional>

#include "Tavorine/Core/Types/NetPackInfo.h"
#include "Tavorine/Services/Net/Session/IProtocolResolver.h"

namespace Tavorine {

class ProtocolResolverCallback final : public IProtocolResolver {
 public:
  explicit ProtocolResolverCallback(ProtocolResolverDelegate protocolResolver) : callback(std::move(protocolResolver)) {}

  std::optional<Packet> PacketProtocolResolve(std::span<const std::uint8_t> segmentBytes, int& packetSize) override;

  // May be empty, in which case no frame is cut.
  ProtocolResolverDelegate callback;
};

}  // namespace Tavorine
