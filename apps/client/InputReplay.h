#pragma once
// The client's --replay FILE: the engine input plays a script of touches, mouse and keys at given
// frames (Platform/Input/InputScript.h) instead of the desktop, so a game-rules module's input
// handling can be tried end to end. After the script's last frame fingers stay down and the
// mouse stays where it was; keys are released.
#include <string>

namespace client {

// Reads and installs the script; std::runtime_error naming the file (and line) when it cannot.
void InstallInputReplay(const std::string& path);

}  // namespace client
