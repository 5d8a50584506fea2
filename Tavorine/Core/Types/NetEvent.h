#pragma once
// What a network client reports to the game-rules module, and the shapes of its two callbacks.
#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Enum.h"
#include "Tavorine/Core/Types/Packet.h"

namespace Tavorine {

enum class NetEvent : int {
  ConnectComplete = 0,
  DisconnectedComplete = 1,
  ConnectFail = 2,
  ReconnectFail = 3,
  AuthFail = 4,  // for the game-rules module's own use; never raised here
};
PLAT_ENUM(NetEvent, "Tavorine.NetEvent", ConnectComplete, DisconnectedComplete, ConnectFail, ReconnectFail, AuthFail)

// Connection reports: the event and its code (0, or the socket layer's 101, 107, 999, -1).
using NetConnectEvent = plat::Delegate<void(NetEvent netEvent, int code)>;
// One received frame's payload, on the main thread.
using NetReceiveEvent = plat::Delegate<void(const Packet& packet)>;

}  // namespace Tavorine
