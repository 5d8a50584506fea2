#pragma once
// The game server of the sample run. `--sample-server loopback` starts one in the client itself:
// it listens on 127.0.0.1 at a free port, logs each frame the game-rules module sends (a 2-byte
// big-endian length, then a packed sproto message: its header's type and session) and answers
// it with the same frame. `--sample-server HOST:PORT` names a server elsewhere. The module reads
// the address by name, as Client.SampleServer.address ("" when no server is set).
#include <string>

namespace client {

void SetSampleServer(const std::string& setting);  // "loopback" or HOST:PORT; throws on a bad one
void StopSampleServer();

}  // namespace client
