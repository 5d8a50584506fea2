#pragma once
// The unique device identifier derived from the host's machine id. The machine id itself is
// not to be handed out, so applications get a keyed hash of their identifier instead.
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

// 32 lower-case hex characters; empty when machineId is empty.
std::string AppSpecificDeviceId(std::string_view machineId, std::string_view appIdentifier);
// The first line of the file, trimmed; empty when it cannot be read.
std::string ReadMachineId(const std::filesystem::path& file = "/etc/machine-id");

}  // namespace plat
