#pragma once
// One TCP connection of the game-rules module. It sends and receives whole frames: the module
// frames what it sends and gets each received frame's payload.
#include <cstdint>
#include <span>
#include <string>

#include "Platform/Runtime/Object.h"

namespace Tavorine {

class INetClient {
  PLAT_INTERFACE(INetClient, "Tavorine.INetClient")

 public:
  virtual ~INetClient() = default;

  // Blocks while connecting (at most the connect time-out); a failure is reported before it returns.
  virtual void Connect(const std::string& host, int port) = 0;
  virtual void Disconnect() = 0;
  virtual void Reconnect() = 0;
  // Dropped with a log line while not connected.
  virtual void Send(std::span<const std::uint8_t> packet) = 0;
};

}  // namespace Tavorine
