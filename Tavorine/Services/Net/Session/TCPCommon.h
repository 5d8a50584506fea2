#pragma once
// Constants of the socket layer and the state of a connection.
#include <cstdint>

namespace Tavorine {

struct TCPCommon {
  static constexpr int SEND_BUFFERQUEUE_POWER = 17;  // send ring of 131,072 bytes
  static constexpr int RECV_BUFFERQUEUE_POWER = 17;  // receive ring of 131,072 bytes
  static constexpr int SEND_BUFFER_SIZE = 65536;     // most bytes one send takes
  static constexpr int RECV_BUFFER_SIZE = 65536;     // most bytes one receive delivers
  static constexpr int PACKET_BUFFER_SIZE = 65536;   // with RECV_BUFFER_SIZE: the split scratch
  static constexpr int PACKET_PROCESS_PERFRAME = 30;
  static constexpr int CONNECT_TIMEOUT = 10;  // seconds

  static constexpr std::int32_t ErrorDNS = 101;
  static constexpr std::int32_t ErrorConnect = 107;
  static constexpr std::int32_t ErrorConnectTimeout = 199;  // declared only; a time-out reports 999
  static constexpr std::int32_t ErrorTimeout = 999;
  static constexpr std::int32_t ErrorSocket = -1;  // the attempt could not even start (bad port, no socket)

  enum class NETWORK_STATE : std::uint8_t { CONNECT = 0, DISCONNECT = 1, NONE = 2 };

  static const char* StateName(NETWORK_STATE s) {
    switch (s) {
      case NETWORK_STATE::CONNECT: return "CONNECT";
      case NETWORK_STATE::DISCONNECT: return "DISCONNECT";
      case NETWORK_STATE::NONE: return "NONE";
    }
    return "NONE";
  }
};

using NETWORK_STATE = TCPCommon::NETWORK_STATE;

}  // namespace Tavorine
